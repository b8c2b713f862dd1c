// The content loader on a content folder of up to three prefab files, cut from the input at
// each "\n----\n": Prefabs/A.json, Prefabs/B.json and UI/C.json, so nesting, cycles and UI
// component fields are all within reach. A load that succeeds instantiates every prefab.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path root = fuzz::ScratchDir() / "content";
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  for (const char* file : {"content/Prefabs/A.json", "content/Prefabs/B.json", "content/UI/C.json"}) {
    const size_t cut = rest.find("\n----\n");
    fuzz::WriteScratch(file, rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 6);
  }
  engine::Resources resources(root.string());
  engine::RegisterBuiltinComponentTypes(resources);
  std::string error;
  if (!resources.LoadAll(&error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  engine::Scene scene;
  for (const std::string& path : resources.PrefabPaths())
    if (resources.Instantiate(scene, path) == nullptr) __builtin_trap();  // it loaded, so it builds
  return 0;
}
