#pragma once
// Runs the real `gym` binary of this build with the given arguments and returns its exit code and
// standard output (stderr dropped; with redirect "2>&1 >/dev/null", stderr instead).
#include <string>

namespace testing_support {

struct GymRun {
  int exitCode;  // -1 when the process did not exit normally
  std::string out;
};

GymRun RunGym(const std::string& arguments, const char* redirect = "2>/dev/null");

}  // namespace testing_support
