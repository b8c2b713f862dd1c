#pragma once
// Runs the real `gym` binary of this build with the given arguments (stderr dropped) and returns
// its exit code and standard output.
#include <string>

namespace testing_support {

struct GymRun {
  int exitCode;  // -1 when the process did not exit normally
  std::string out;
};

GymRun RunGym(const std::string& arguments);

}  // namespace testing_support
