/*
 * Runs the gym binary through a shell and gathers its piped output, reading to the end before
 * closing the pipe, which waits for the process and yields its exit status.
 */
#include "support/gym_process.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testing_support {

GymRun RunGym(const std::string& arguments, const char* redirect) {
  const std::string command = std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym " + arguments + " " + redirect;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace testing_support
