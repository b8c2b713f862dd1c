#include "app/host/host_setup.h"

#include "engine/log.h"

#ifndef GYM_CONTENT_DIR
#define GYM_CONTENT_DIR "content"
#endif

bool PrepareHost(const CommandLine& cl, HostSetup* setup, std::string* error) {
  if (!cl.settingsFile.empty() && !setup->settings.LoadFile(cl.settingsFile, error)) return false;
  for (const std::string& assignment : cl.settingOverrides)
    if (!setup->settings.Override(assignment, error)) return false;
  if (!cl.serverUrl.empty()) setup->settings.Set("server.url", cl.serverUrl);

  const std::string& level = setup->settings.Get("log.level");
  engine::log::Configure(level == "debug"  ? engine::log::Level::Debug
                         : level == "warn"  ? engine::log::Level::Warn
                         : level == "error" ? engine::log::Level::Error
                                            : engine::log::Level::Info);
  setup->session.dataDir = cl.dataDir.empty() ? DefaultDataDir() : cl.dataDir;
  setup->session.contentDir = cl.contentDir.empty() ? GYM_CONTENT_DIR : cl.contentDir;
  setup->session.seed = cl.seed;
  return true;
}
