#pragma once
// A fixture for tests of the SQLite preferences store: a scratch directory of its own per test,
// the store file's path in it, stores opened through the fault-injecting VFS, and every fault,
// skipped sync and changed permission undone when the test ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/fault_vfs.h"
#include "engine/prefs_store.h"

class StoreDirFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("gym_prefs_store_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "prefs.sqlite").string();
  }
  void TearDown() override {
    testvfs::Set(testvfs::Fault::None);
    testvfs::SkipSyncs(false);
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  std::unique_ptr<engine::PreferencesStore> Open(engine::SqliteStoreOptions options = {}) {
    options.vfs = testvfs::Name();
    return engine::OpenSqlitePreferencesStore(path_, options);
  }

  std::filesystem::path dir_;
  std::string path_;  // dir_/prefs.sqlite
};
