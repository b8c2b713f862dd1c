/*
 * Works out where the content folder may lie relative to the program and picks the first place
 * that holds the gym scene.
 */
#include "app/host/content_location.h"

#include <system_error>

#ifndef GYM_CONTENT_FROM_BIN
#define GYM_CONTENT_FROM_BIN "../share/gym"
#endif

namespace fs = std::filesystem;

std::vector<fs::path> ContentCandidates(const fs::path& executable) {
  // For /opt/bin/gym and the default setting this gives /opt/share/gym, /opt/bin/content and
  // /opt/content, in that order.
  const fs::path dir = executable.parent_path();
  // The last one serves generators that put the program in a per-configuration folder.
  return {(dir / GYM_CONTENT_FROM_BIN).lexically_normal(), dir / "content", dir.parent_path() / "content"};
}

std::string FindContentNextTo(const fs::path& executable, std::string* error) {
  std::string tried;
  for (const fs::path& candidate : ContentCandidates(executable)) {
    std::error_code ec;
    // With the error code passed in, a folder that cannot be read counts as not found instead of
    // throwing.
    if (fs::is_regular_file(candidate / "Scenes" / "Gym.json", ec)) return candidate.string();
    tried += (tried.empty() ? "" : ", ") + candidate.string();
  }
  *error = "no game content found next to the program (looked in " + tried + "); pass --content DIR";
  return {};
}

fs::path CurrentExecutable() {
  std::error_code ec;
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : path;
}
