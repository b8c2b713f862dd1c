// The translation loader on any bytes, then every loaded text through the placeholder filler.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/localization.h"
#include "engine/log.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::WriteScratch("localization/xx.json", bytes).string();
  engine::Localization localization;
  std::string error;
  // Two of the arguments look like placeholders themselves, so the filler also meets braces that
  // come from an argument and not from the text.
  const std::vector<std::string> args = {"1", "{1}", "{0}{0}"};
  if (localization.Load(path, &error)) {
    // The same bytes are parsed again as the reference for which terms Load must have kept. With
    // exceptions off, malformed JSON gives a discarded value, which is not an object and so trips
    // the trap.
    const nlohmann::json table = nlohmann::json::parse(bytes, nullptr, false);
    if (!table.is_object()) __builtin_trap();  // it loaded, so it was an object
    for (const auto& [term, text] : table.items()) {
      if (!localization.Has(term)) __builtin_trap();
      (void)localization.Format(term, args);
    }
    (void)localization.Get("no such term");
  } else if (error.empty()) {
    __builtin_trap();
  }
  (void)engine::FormatText(bytes, args);
  return 0;
}
