#pragma once
// Reading a whole file the user or the content names. A directory, a device or an unreadable
// file is an error with a reason, never a stream exception.
#include <string>

namespace engine {

// The bytes of the regular file at path; false with the reason in *error ("cannot be read: it is a directory, not a file").
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);

}  // namespace engine
