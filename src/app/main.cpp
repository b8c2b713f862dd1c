// The gym executable: a window when there is a display, or a headless run.
#include <iostream>

#include "app/host/coaster_headless.h"
#include "app/host/command_line.h"
#include "app/host/control_list.h"
#include "app/host/headless.h"
#include "app/host/host_setup.h"
#include "app/host/save_transfer.h"

#ifdef GYM_HAS_DESKTOP
#include "app/desktop/desktop.h"
#endif

int main(int argc, char** argv) {
  ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.commandLine) {
    std::cerr << parsed.message << "\n";
    return parsed.exitCode;
  }
  const CommandLine& cl = *parsed.commandLine;
  if (cl.help) {
    std::cout << parsed.message;
    return 0;
  }
  // Printed after the full preparation, so the output shows the file, the overrides and the server
  // options merged, and a setting that fails validation ends the run with 2.
  if (cl.printSettings) {
    HostSetup setup;
    if (!PrepareHostOrSayWhy(cl, &setup)) return 2;
    std::cout << setup.settings.Describe();
    return 0;
  }
  // The first of these that is set wins: an export goes before an import, and both go before a
  // headless or windowed run.
  if (cl.listControls) return RunListControls(cl);
  if (!cl.exportSaveFile.empty()) return ExportSave(cl);
  if (!cl.importSaveFile.empty()) return ImportSave(cl);
  if (cl.headless) return cl.scene == "coaster" ? RunCoasterHeadless(cl) : RunHeadless(cl);
#ifdef GYM_HAS_DESKTOP
  return RunDesktop(cl);
#else
  // The window check gets its answer from the exit code alone, without the message.
  if (cl.hasWindowCheck) return 1;
  std::cerr << "gym: this build has no window; run 'gym --headless --seconds S' instead\n";
  return 1;
#endif
}
