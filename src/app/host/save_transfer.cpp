#include "app/host/save_transfer.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "app/host/game_session.h"
#include "app/host/host_setup.h"
#include "engine/prefs_export.h"
#include "engine/prefs_store.h"
#include "engine/text_file.h"
#include "persistence/save_data.h"

namespace {

// Written beside the target and renamed over it, so a failed write leaves no half file.
bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error) {
  // The process id keeps two exports running at once from writing the same scratch file. Being in
  // the target's directory lets the rename replace the target in one step.
  const std::string scratch = path + ".part-" + std::to_string(getpid());
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Pushes the buffered bytes out now, so that a full disk shows in the stream's state before
    // the old file is replaced.
    out.flush();
    if (!out) {
      *error = "cannot write " + scratch;
      std::filesystem::remove(scratch);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(scratch, path, ec);
  if (ec) {
    *error = "cannot write " + path + ": " + ec.message();
    // This call overwrites ec, so the message has to be built before it.
    std::filesystem::remove(scratch, ec);
    return false;
  }
  return true;
}

int Fail(const std::string& message, int code) {
  std::cerr << "gym: " << message << "\n";
  return code;
}

}  // namespace

int ExportSave(const CommandLine& cl) {
  HostSetup setup;
  std::string error;
  if (!PrepareHost(cl, &setup, &error)) return Fail(error, 2);
  const std::string storePath = SaveStorePath(setup.session.dataDir);
  if (!std::filesystem::exists(storePath)) return Fail("there is no save in " + setup.session.dataDir, 1);
  // Read as it is: an export neither repairs nor backs up the save.
  auto store = engine::OpenSqlitePreferencesStore(storePath, {.readOnly = true});
  if (store->AllValues().empty()) {
    const std::string problem = store->SaveProblem();
    return Fail("the save " + storePath + (problem.empty() ? " holds nothing" : " cannot be read: " + problem), 1);
  }
  std::vector<std::string> skipped;
  const std::string document = engine::ExportPreferences(*store, &skipped);
  for (const std::string& key : skipped) std::cerr << "gym: " << key << " holds no number and was left out\n";
  if (!WriteFileWhole(cl.exportSaveFile, document, &error)) return Fail(error, 1);
  std::cerr << "gym: wrote the save of " << setup.session.dataDir << " to " << cl.exportSaveFile << "\n";
  return 0;
}

int ImportSave(const CommandLine& cl) {
  HostSetup setup;
  std::string error;
  if (!PrepareHost(cl, &setup, &error)) return Fail(error, 2);
  std::string text;
  if (!engine::ReadWholeFile(cl.importSaveFile, &text, &error)) return Fail(cl.importSaveFile + ": " + error, 2);
  const auto values = engine::ReadPreferencesExport(text, &error);
  if (!values) return Fail(cl.importSaveFile + ": " + error + "; the save was not changed", 2);
  // Checked against what the game can hold before the store is even opened, so a refused file
  // changes nothing. Every problem is named, so one edit can fix them all.
  if (const std::vector<SaveValueProblem> problems = SaveData::ProblemsOfValues(*values); !problems.empty()) {
    for (const SaveValueProblem& problem : problems) std::cerr << "gym: " << cl.importSaveFile << ": " << problem.Describe() << "\n";
    return Fail(cl.importSaveFile + " holds " + std::to_string(problems.size()) +
                    (problems.size() == 1 ? " value" : " values") + " the game cannot hold; the save was not changed",
                2);
  }

  std::error_code ec;
  std::filesystem::create_directories(setup.session.dataDir, ec);
  {
    // The progress the import replaces stays within reach as the newest backup; closing the
    // store waits for that copy, so it is of the save as it was.
    auto before = engine::OpenSqlitePreferencesStore(SaveStorePath(setup.session.dataDir));
    before->BackUpLoadedState();
  }
  auto store = engine::OpenSqlitePreferencesStore(SaveStorePath(setup.session.dataDir));
  if (std::string problem = store->SaveProblem(); !problem.empty()) {
    return Fail("the save in " + setup.session.dataDir + " cannot be written (" + problem + "); it was not changed", 1);
  }
  if (!engine::ReplacePreferences(*store, *values)) {
    return Fail("the save in " + setup.session.dataDir + " could not be written (" + store->SaveProblem() + ")", 1);
  }
  std::cerr << "gym: imported " << values->size() << " values from " << cl.importSaveFile << " into "
            << setup.session.dataDir << "\n";
  return 0;
}
