#pragma once
// Scratch files for harnesses whose code under test reads from disk: one private folder per
// process under the system's temporary folder, removed at exit.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzz {

const std::filesystem::path& ScratchDir();  // made on first use
// Writes the bytes to ScratchDir()/relative (folders made as needed); the full path.
std::filesystem::path WriteScratch(const std::filesystem::path& relative, std::string_view bytes);

}  // namespace fuzz
