/*
 * Makes one temporary folder the first time a path is asked for and writes each input beneath it,
 * replacing what an earlier input left under the same name.
 */
#include "fuzz_files.h"

#include <stdlib.h>

#include <fstream>
#include <string>

namespace fuzz {

namespace {

struct Scratch {
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gym-fuzz-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

const std::filesystem::path& ScratchDir() {
  static Scratch scratch;
  return scratch.path;
}

std::filesystem::path WriteScratch(const std::filesystem::path& relative, std::string_view bytes) {
  const std::filesystem::path path = ScratchDir() / relative;
  std::filesystem::create_directories(path.parent_path());
  // The unnamed stream is closed when this statement ends, so the file is complete before its path
  // is returned.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace fuzz
