/*
 * Checks what the path names, then opens it and copies every byte into *bytes. Each failing branch
 * sets *error, and *bytes stays untouched until the file has opened.
 */
#include "engine/text_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    *error = "cannot be read: no such file";
    return false;
  }
  if (fs::is_directory(status)) {
    *error = "cannot be read: it is a directory, not a file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    *error = "cannot be read: it is not a regular file";
    return false;
  }
  // Binary mode keeps line endings as stored, where text mode on Windows would turn CRLF into LF.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    *error = "cannot be read";
    return false;
  }
  return true;
}

}  // namespace engine
