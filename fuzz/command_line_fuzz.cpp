// The game's command line: the input split at each NUL byte into the arguments after "gym".
// Parsing never throws or exits; it gives what to run or an error, and what it gives to run
// holds only values the options allow.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/command_line.h"
#include "engine/log.h"

namespace {

constexpr double kMaxClockAdvance = 100.0 * 366.0 * 86400.0;  // as the parser allows

bool InRunRange(double seconds) { return std::isfinite(seconds) && seconds >= 0.0 && seconds <= kMaxRunSeconds; }

bool SizeAllowed(int side) { return side >= 16 && side <= 8192; }

// What a command line the parser accepted may hold.
bool Allowed(const CommandLine& cl) {
  if (cl.help) return true;
  if (cl.seconds && !InRunRange(*cl.seconds)) return false;
  for (const ScheduledClick& click : cl.clicks) {
    if (click.control.empty() || !InRunRange(click.atSeconds)) return false;
    if (cl.seconds && click.atSeconds > *cl.seconds) return false;
  }
  if (!std::isfinite(cl.advanceClockSeconds) || std::fabs(cl.advanceClockSeconds) > kMaxClockAdvance) return false;
  const bool defaultSize = cl.windowWidth == 0 && cl.windowHeight == 0;
  if (!defaultSize && !(SizeAllowed(cl.windowWidth) && SizeAllowed(cl.windowHeight))) return false;
  if (cl.frameStats && *cl.frameStats <= 0) return false;
  if (cl.scene != "gym" && cl.scene != "coaster") return false;
  if (!cl.adsViewer.empty() && cl.adsViewer != "watch" && cl.adsViewer != "close" && cl.adsViewer != "unavailable")
    return false;
  if (!cl.exportSaveFile.empty() && !cl.importSaveFile.empty()) return false;
  if (cl.headless && !cl.seconds && cl.exportSaveFile.empty() && cl.importSaveFile.empty()) return false;
  if (!cl.serverUrl.empty() && !cl.serverUrl.starts_with("http://") && !cl.serverUrl.starts_with("https://"))
    return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments = {"gym"};
  if (size > 0) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (;;) {
      const size_t cut = rest.find('\0');
      arguments.emplace_back(rest.substr(0, cut));
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
  }
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const ParseResult result = ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
  if (result.commandLine) {
    if (result.exitCode != 0 || !Allowed(*result.commandLine)) __builtin_trap();
    if (result.commandLine->help && result.message.empty()) __builtin_trap();
  } else if (result.exitCode != 2 || !result.message.starts_with("gym: ")) {
    __builtin_trap();  // an error says so, and exits 2
  }
  return 0;
}
