// The settings file loader on any bytes: it must accept or refuse with a message, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log.h"
#include "engine/settings.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::WriteScratch("settings.json", bytes).string();
  engine::Settings settings;
  std::string error;
  if (settings.LoadFile(path, &error)) {
    (void)settings.Describe();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  // The command line's form of a setting, on the same bytes.
  (void)settings.Override(bytes, &error);
  return 0;
}
