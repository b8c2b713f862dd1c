// The preferences store when the disk lets it down: a full disk, a store that may be read but
// not written or not opened at all, a path that is no file, and the log's size.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/fault_vfs.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/store_dir_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferencesStore;
using testvfs::Fault;

class PrefsStoreFaults : public StoreDirFixture {
 protected:
  // A store holding gold = value, closed cleanly.
  void WriteStore(int32_t gold) {
    // The store is destroyed when this function returns, which closes it and leaves the values in
    // the main file for the tests that compare its bytes.
    auto store = Open();
    store->SetInt("gold", gold);
    ASSERT_TRUE(store->Flush());
  }

  // A store holding gold = value whose process was killed after the flush: the value is in the
  // -wal file only.
  void WriteStoreAndDie(int32_t gold) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto store = Open();
      store->SetInt("gold", gold);
      if (!store->Flush()) _exit(2);
      kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(fs::file_size(path_ + "-wal"), 0u);
  }

  // Every file of the directory with a hash of its bytes.
  std::map<std::string, size_t> DirContents() const {
    std::map<std::string, size_t> contents;
    for (const auto& entry : fs::directory_iterator(dir_))
      contents[entry.path().filename().string()] = std::hash<std::string>{}(ReadBytes(entry.path().string()));
    return contents;
  }

  // Damaged stores are renamed with ".corrupt" in the name, so finding no such file means the
  // store was not taken for damaged.
  bool AnythingMovedAside() const {
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().find(".corrupt") != std::string::npos) return true;
    return false;
  }

  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

};

// ---- Full disk ----

TEST_F(PrefsStoreFaults, RefusedWritesAreKeptAndRetriedUntilTheDiskTakesThem) {
  auto store = Open();
  store->SetInt("gold", 1);
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(store->SaveProblem(), "");

  testvfs::Set(Fault::DiskFull);
  engine::log::Recorder recorder;
  // Several saves while the disk is full, each with other changes.
  for (int32_t save = 2; save <= 50; ++save) {
    store->SetInt("gold", save);
    store->SetFloat("exp" + std::to_string(save % 7), static_cast<float>(save) / 4.0f);
    store->SetString("note" + std::to_string(save), std::string(600, 'n'));
    EXPECT_FALSE(store->Flush()) << "save " << save;
  }
  // note2 was set while the disk was full, so it never reached the file. The retry must apply the
  // later delete and not bring back the earlier write.
  store->DeleteKey("note2");
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(store->SaveProblem(), "the disk is full");

  testvfs::Set(Fault::None);
  // No value is set after the fault is lifted: this flush can only succeed in full by writing what
  // the 50 refused ones kept.
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->SaveProblem(), "");
  EXPECT_TRUE(recorder.Contains("saving again"));
  const auto expected = store->AllValues();
  // Closed before reopening, so the comparison reads what is on disk and not the values held in
  // memory.
  store.reset();

  auto reopened = Open();
  EXPECT_EQ(reopened->AllValues(), expected);
  EXPECT_EQ(reopened->GetInt("gold"), 50);
  EXPECT_FALSE(reopened->HasKey("note2"));
  EXPECT_TRUE(reopened->HasKey("note50"));
}

TEST_F(PrefsStoreFaults, LogStaysUnderItsLimitAcrossBackToBackSaves) {
  const engine::SqliteStoreOptions options{.checkpointPages = 8, .walLimitPages = 32};
  // The loop makes up to 200,000 commits, which would take far too long with real syncs. The size
  // of the log does not depend on them.
  testvfs::SkipSyncs(true);
  auto store = Open(options);
  // A record of the game's size: about sixty keys, of which a save changes a few.
  for (int i = 0; i < 60; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'k'));
  ASSERT_TRUE(store->Flush());
  // A log at the limit plus the frames of one commit (one page each, a 24-byte frame header).
  const uintmax_t limitBytes = static_cast<uintmax_t>(options.walLimitPages + 4) * (4096 + 24) + 32;
  uintmax_t largest = 0;
  std::error_code ec;
  for (int save = 0; save < 200'000; ++save) {
    store->SetInt("counter", save);
    store->SetFloat("Gold1", static_cast<float>(save) * 1.5f);
    ASSERT_TRUE(store->Flush());
    const uintmax_t size = fs::file_size(path_ + "-wal", ec);
    // The log file need not exist at every moment, so a size is only used when reading it gave no
    // error.
    if (!ec && size > largest) largest = size;
    // Stops at the first excess, which fails the check below without running the remaining saves.
    if (largest > limitBytes) break;
  }
  EXPECT_LE(largest, limitBytes);
  store.reset();
  EXPECT_EQ(Open()->GetInt("counter"), 199'999);
}

// ---- Stores that cannot be read or written ----

// SQLite's own read-only open leaves a -wal and a -shm file behind where it may create them,
// and cannot read a log in a place where it may not: neither may happen to the player's files.
TEST_F(PrefsStoreFaults, ReadableButUnwritableStoreIsPlayedFromAndNothingIsCreatedBesideIt) {
  struct Case {
    const char* name;
    Fault fault;
    bool killedWithALog;  // the last save is in the -wal file only
  };
  const Case cases[] = {
      {"read-only directory or mount", Fault::ReadOnly, false},
      {"read-only directory or mount, log of a killed run", Fault::ReadOnly, true},
      {"read-only file", Fault::ReadOnlyFile, false},
      {"read-only file, log of a killed run", Fault::ReadOnlyFile, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (c.killedWithALog) {
      WriteStore(41);
      WriteStoreAndDie(42);
    } else {
      WriteStore(42);
    }
    const auto before = DirContents();
    testvfs::Set(c.fault);
    engine::log::Recorder recorder;
    {
      auto store = Open();
      EXPECT_EQ(store->GetInt("gold"), 42);
      EXPECT_EQ(store->SaveProblem(), "the save file is read-only");
      store->SetInt("gold", 43);
      EXPECT_FALSE(store->Flush());
      EXPECT_EQ(store->GetInt("gold"), 43);
    }
    testvfs::Set(Fault::None);
    EXPECT_TRUE(recorder.Contains("progress will not be kept"));
    EXPECT_EQ(DirContents(), before);
    EXPECT_EQ(Open()->GetInt("gold"), 42);
  }
}

// Reading a FIFO or a device waits for a writer that never comes: each case runs in a child
// that an alarm ends, so a hang fails the test rather than stopping it.
TEST_F(PrefsStoreFaults, APathThatIsNotARegularFileIsRefusedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    std::string said;
  };
  const std::string wal = path_ + "-wal";
  const Case cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, path_ + " is a FIFO"},
      {"a socket",
       [](const std::string& path) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(path.size(), sizeof address.sun_path);
         std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
         ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         close(fd);
       },
       path_ + " is a socket"},
      {"a directory", [](const std::string& path) { fs::create_directory(path); }, path_ + " is a directory"},
      {"a link to a device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
       path_ + " is a device"},
      {"a FIFO as its log",
       [this](const std::string& path) {
         WriteStore(42);
         ASSERT_EQ(mkfifo((path + "-wal").c_str(), 0644), 0);
       },
       wal + " is a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(path_);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(10);
      engine::log::Recorder recorder;
      {
        auto store = Open();
        EXPECT_EQ(store->SaveProblem(), "the save file cannot be opened");
        EXPECT_FALSE(store->HasKey("gold"));
        store->SetInt("gold", 1);
        EXPECT_EQ(store->GetInt("gold"), 1);
        EXPECT_FALSE(store->Flush());
        store->BackUpLoadedState();
      }
      EXPECT_TRUE(recorder.Contains(c.said + ", not a file")) << c.said;
      EXPECT_TRUE(recorder.Contains("progress is kept in memory only"));
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the open hung";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "see the child's failures above";
    EXPECT_FALSE(fs::is_regular_file(path_ + (c.said.starts_with(wal) ? "-wal" : ""))) << "replaced";
    EXPECT_FALSE(AnythingMovedAside());
    EXPECT_FALSE(fs::exists(path_ + ".backup-1"));
  }
}

TEST_F(PrefsStoreFaults, StoreThatMayNotBeOpenedIsLeftAlone) {
  WriteStore(42);
  const std::string before = ReadBytes(path_);
  testvfs::Set(Fault::NoAccess);
  {
    auto store = Open();
    // Nothing could be read, so the store starts empty in memory. Saving that over the real file
    // would lose the 42, hence the refused flush below.
    EXPECT_FALSE(store->HasKey("gold"));
    EXPECT_EQ(store->SaveProblem(), "the save file cannot be opened");
    store->SetInt("gold", 1);
    EXPECT_FALSE(store->Flush());
  }
  EXPECT_FALSE(AnythingMovedAside());
  testvfs::Set(Fault::None);
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(Open()->GetInt("gold"), 42);
}

// Runs body, or as root (who may read and write every file) in a child with the rights of the
// unprivileged user that owns dir's files.
constexpr uid_t kUnprivileged = 65534;

void AsAUserThePermissionsApplyTo(const fs::path& dir, const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  ASSERT_EQ(chown(dir.c_str(), kUnprivileged, kUnprivileged), 0);
  for (const auto& entry : fs::directory_iterator(dir)) {
    ASSERT_EQ(chown(entry.path().c_str(), kUnprivileged, kUnprivileged), 0);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(kUnprivileged) != 0 || setuid(kUnprivileged) != 0) _exit(3);
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the case failed as user " << kUnprivileged;
}

// The same with the file system's own refusals, as a user they apply to.
TEST_F(PrefsStoreFaults, PermissionsOfTheFileOrDirectoryNeverMoveTheStoreAside) {
  struct Case {
    const char* name;
    fs::perms filePerms;
    fs::perms dirPerms;
    bool readable;
  };
  const Case cases[] = {
      {"file without access", fs::perms::none, fs::perms::owner_all, false},
      {"read-only file", fs::perms::owner_read, fs::perms::owner_all, true},
      {"read-only directory", fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_read | fs::perms::owner_exec,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteStore(42);
    const auto before = DirContents();
    AsAUserThePermissionsApplyTo(dir_, [&] {
      fs::permissions(path_, c.filePerms);
      fs::permissions(dir_, c.dirPerms);
      auto store = engine::OpenSqlitePreferencesStore(path_);
      EXPECT_EQ(store->GetInt("gold", -1), c.readable ? 42 : -1);
      EXPECT_NE(store->SaveProblem(), "");
      store->SetInt("gold", 43);
      EXPECT_FALSE(store->Flush());
    });
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(DirContents(), before) << "a file was changed or created beside the store";
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(AnythingMovedAside());
    EXPECT_EQ(engine::OpenSqlitePreferencesStore(path_)->GetInt("gold"), 42);
  }
}

TEST_F(PrefsStoreFaults, DanglingLinkIsNeitherReplacedNorFollowed) {
  // Neither the target nor its directory exists, so opening the path through the link cannot
  // succeed.
  const std::string target = (dir_ / "elsewhere" / "prefs.sqlite").string();
  fs::create_symlink(target, path_);
  engine::log::Recorder recorder;
  {
    auto store = Open();
    EXPECT_EQ(store->SaveProblem(), "the save file cannot be opened");
    store->SetInt("gold", 1);
    EXPECT_FALSE(store->Flush());
  }
  EXPECT_TRUE(recorder.Contains("does not exist"));
  // symlink_status looks at the link itself. The plain status would follow it and report a file
  // that does not exist.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path_)));
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(AnythingMovedAside());
}

TEST_F(PrefsStoreFaults, GarbageLogBesideTheStoreIsDiscardedAndSaid) {
  WriteStore(42);
  // WriteStore closed the store cleanly, so 42 is in the main file and nothing of value is lost
  // with this log.
  WriteBytes(path_ + "-wal", std::string(5000, 'g'));
  engine::log::Recorder recorder;
  auto store = Open();
  EXPECT_EQ(store->GetInt("gold"), 42);
  EXPECT_TRUE(recorder.Contains("discarded " + path_ + "-wal"));
  EXPECT_FALSE(AnythingMovedAside());
}

}  // namespace
