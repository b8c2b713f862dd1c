// The preferences store when the disk lets it down: a full disk, a store that may be read but
// not written or not opened at all, a damaged store with backups beside it, and the log's size.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/fault_vfs.h"
#include "engine/log.h"
#include "engine/prefs_store.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferencesStore;
using testvfs::Fault;

// Each test gets its own directory and opens its store through the fault VFS, so a fault can be
// switched on or off while the store is open. The fault applies to every connection made through
// that VFS, not to one store.
class PrefsStoreFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id separates test processes and the counter separates tests within one. A
    // directory left by an earlier process with the same id is removed first.
    dir_ = fs::temp_directory_path() / ("gym_prefs_faults_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "prefs.sqlite").string();
  }
  void TearDown() override {
    // Faults and skipped syncs are process-wide and would leak into the next test. This runs after
    // a failed ASSERT too, so tests need not clean up on each way out.
    testvfs::Set(Fault::None);
    testvfs::SkipSyncs(false);
    // A test may have taken write access from the directory, and its entries cannot be removed
    // without it.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  std::unique_ptr<PreferencesStore> Open(engine::SqliteStoreOptions options = {}) {
    options.vfs = testvfs::Name();
    return engine::OpenSqlitePreferencesStore(path_, options);
  }

  // A store holding gold = value, closed cleanly.
  void WriteStore(int32_t gold) {
    // The store is destroyed when this function returns, which closes it and leaves the values in
    // the main file for the tests that compare its bytes.
    auto store = Open();
    store->SetInt("gold", gold);
    ASSERT_TRUE(store->Flush());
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

  fs::path dir_;
  std::string path_;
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

TEST_F(PrefsStoreFaults, ReadableButUnwritableStoreIsPlayedFromAndLeftInPlace) {
  WriteStore(42);
  // The raw bytes are kept because a store that may not be written must stay identical, not merely
  // readable with the same values.
  const std::string before = ReadBytes(path_);
  testvfs::Set(Fault::ReadOnly);
  engine::log::Recorder recorder;
  {
    auto store = Open();
    EXPECT_EQ(store->GetInt("gold"), 42);
    // The problem is known as soon as the store is opened, before any save has failed, so a player
    // can be told at the start.
    EXPECT_EQ(store->SaveProblem(), "the save file is read-only");
    store->SetInt("gold", 43);
    EXPECT_FALSE(store->Flush());
    // The refused change still counts for this session, as reads are answered from memory.
    EXPECT_EQ(store->GetInt("gold"), 43);
  }
  EXPECT_TRUE(recorder.Contains("progress will not be kept"));
  EXPECT_FALSE(AnythingMovedAside());
  testvfs::Set(Fault::None);
  // Compared before the store is opened again, since opening it with write access may change the
  // file.
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(Open()->GetInt("gold"), 42);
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

// The same with the file system's own refusals, where the test runs as a user they apply to.
TEST_F(PrefsStoreFaults, PermissionsOfTheFileOrDirectoryNeverMoveTheStoreAside) {
  if (geteuid() == 0) GTEST_SKIP() << "root may read and write every file";
  struct Case {
    const char* name;
    fs::perms filePerms;
    fs::perms dirPerms;
    // Whether the stored value can still be read under these permissions. If not, GetInt gives its
    // default of -1.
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
    fs::permissions(path_, c.filePerms);
    fs::permissions(dir_, c.dirPerms);
    {
      // Opened without the fault VFS, so the refusals come from the operating system.
      auto store = engine::OpenSqlitePreferencesStore(path_);
      EXPECT_EQ(store->GetInt("gold", -1), c.readable ? 42 : -1);
      EXPECT_NE(store->SaveProblem(), "");
      // Nothing was changed, yet the flush reports failure: a store that cannot save says so even
      // with no changes waiting.
      EXPECT_FALSE(store->Flush());
    }
    // Access is given back only after the store is closed, so its closing is tested under the
    // restricted permissions as well.
    fs::permissions(dir_, fs::perms::owner_all);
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

// ---- Backups ----

void Damage(const std::string& path) {
  std::string bytes;
  {
    // The reader is closed at the end of this block, before the same file is truncated and
    // rewritten below.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 2u * 4096);
  // Starts at 4096 to leave the first page intact: the file still looks like a database, and the
  // damage has to be found in the pages behind it.
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Opens and closes the store, changing gold: each open backs up what it found.
void Session(PrefsStoreFaults* test, std::unique_ptr<PreferencesStore> store, int32_t gold) {
  (void)test;
  store->SetInt("gold", gold);
  // 40 texts of 300 bytes make about 12,000 bytes, which brings the file over the two pages that
  // Damage requires.
  for (int i = 0; i < 40; ++i) store->SetString("filler" + std::to_string(i), std::string(300, 'f'));
  ASSERT_TRUE(store->Flush());
}

TEST_F(PrefsStoreFaults, EachOpenKeepsABackupAndTheLastThreeAreKept) {
  for (int32_t gold = 1; gold <= 5; ++gold) Session(this, Open(), gold);
  // The open of session n backed up session n - 1.
  for (int n = 1; n <= 3; ++n) {
    const std::string backup = path_ + ".backup-" + std::to_string(n);
    ASSERT_TRUE(fs::exists(backup)) << backup;
    // After five sessions the numbers run from new to old: backup 1 holds gold 4, backup 2 holds 3
    // and backup 3 holds 2. With backupCount 0, looking into a backup does not create backups of
    // its own.
    EXPECT_EQ(engine::OpenSqlitePreferencesStore(backup, {.backupCount = 0})->GetInt("gold"), 5 - n) << backup;
  }
  EXPECT_FALSE(fs::exists(path_ + ".backup-4"));
  // No file under this name may be left once an open has finished.
  EXPECT_FALSE(fs::exists(path_ + ".backup-new"));
}

TEST_F(PrefsStoreFaults, DamagedStoreIsMovedAsideAndTheNewestGoodBackupRestored) {
  // The fourth open backed up session 3, so the backups 1, 2 and 3 hold gold 3, 2 and 1. With the
  // first one spoiled below, the restored value must be 2.
  for (int32_t gold = 1; gold <= 4; ++gold) Session(this, Open(), gold);
  WriteBytes(path_ + ".backup-1", "a backup cut short");  // the newest is no good: the next one serves
  Damage(path_);
  engine::log::Recorder recorder;
  auto store = Open();
  EXPECT_EQ(store->GetInt("gold"), 2);
  EXPECT_EQ(store->SaveProblem(), "");
  const std::string message = path_ + " is not a valid store";
  bool named = false;
  for (const engine::log::Record& record : recorder.records()) {
    // One single error has to carry all the parts, so that its reader learns from one line what
    // was damaged, where it went, what replaced it and that later progress is gone.
    named = named || (record.level == engine::log::Level::Error && record.text.find(message) != std::string::npos &&
                      record.text.find(path_ + ".corrupt-1") != std::string::npos &&
                      record.text.find(path_ + ".backup-2") != std::string::npos &&
                      record.text.find("since then is lost") != std::string::npos);
  }
  EXPECT_TRUE(named) << "no error naming the damaged file, where it went and the backup";
  EXPECT_TRUE(fs::exists(path_ + ".corrupt-1"));
  // The restored store must be a working one that takes new saves, not a read-only copy of the
  // backup.
  store->SetInt("gold", 9);
  EXPECT_TRUE(store->Flush());
}

}  // namespace
