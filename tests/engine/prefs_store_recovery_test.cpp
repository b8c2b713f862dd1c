// The preferences store's backups and their restore: which states are backed up, which backup a
// new one pushes out, and how a damaged, empty or missing store comes back from a backup.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// The tables mix these two marks with gold values written as numbers. A place that is neither mark
// goes through std::stoi, so a mark must never read as a number.
constexpr const char* kBad = "x";  // a backup place holding a file that is no store
constexpr const char* kNone = "";  // an empty backup place

class PrefsStoreRecovery : public StoreDirFixture {
 protected:
  std::string Backup(int n) const { return path_ + ".backup-" + std::to_string(n); }

  // A store at path holding gold and enough other keys to span a few pages, closed cleanly.
  static void WriteStoreAt(const std::string& path, int32_t gold) {
    // Opened with no backups, because a missing store beside good ones comes back from one of
    // them, as the restore tests below show, and this one has to start from the values set here.
    auto store = engine::OpenSqlitePreferencesStore(path, {.backupCount = 0});
    store->SetInt("gold", gold);
    // 40 texts of 300 bytes are 12,000 bytes, which takes the file past the 8,192 that Damage
    // requires.
    for (int i = 0; i < 40; ++i) store->SetString("filler" + std::to_string(i), std::string(300, 'f'));
    ASSERT_TRUE(store->Flush());
  }

  // The backup places as written in the tables: a gold value, kBad or kNone; 1 the newest.
  void MakeBackups(const std::vector<std::string>& places) {
    for (size_t i = 0; i < places.size(); ++i) {
      // Index 0 is place 1, so {"3", kBad, "1"} writes a store with gold 3 to .backup-1, the short
      // text to .backup-2 and gold 1 to .backup-3. A kNone place gets no file at all.
      const std::string backup = Backup(static_cast<int>(i) + 1);
      if (places[i] == kBad) {
        WriteBytes(backup, "a backup cut short");
      } else if (places[i] != kNone) {
        WriteStoreAt(backup, std::stoi(places[i]));
      }
    }
  }
  // Reads the three places back in the notation MakeBackups takes, so a test can compare whole
  // lists. A bad place is known by its exact bytes, so it only shows as kBad if nobody has touched
  // it.
  std::vector<std::string> BackupPlaces() const {
    std::vector<std::string> places;
    for (int n = 1; n <= 3; ++n) {
      const std::string backup = Backup(n);
      if (!fs::exists(backup)) {
        places.push_back(kNone);
      } else if (ReadBytes(backup) == "a backup cut short") {
        places.push_back(kBad);
      } else {
        // Opened for reading only, so that looking at a backup neither repairs nor changes it. A
        // store without gold shows as "-1", which no table expects.
        places.push_back(std::to_string(engine::OpenSqlitePreferencesStore(backup, {.readOnly = true})->GetInt("gold", -1)));
      }
    }
    return places;
  }

  // The suffix follows the store's own path, so Exists("") asks for the store itself.
  bool Exists(const std::string& suffix) const { return fs::exists(path_ + suffix); }

  // Returns "" for a missing file as well as for an empty one; callers that need to tell them
  // apart ask Exists first.
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

};

// Overwrites everything from byte 4096 on with a varying pattern and leaves the start alone. The
// SQLite header survives, so the file still looks like a database and the damage only shows once
// later pages are read. The size check makes sure there is more than one page's worth to spoil.
void Damage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(bytes.size(), 2u * 4096);
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// ---- Which states are backed up ----

TEST_F(PrefsStoreRecovery, OpeningTakesNoBackupAndTheLoadedStateIsBackedUpOnceWhenAsked) {
  WriteStoreAt(path_, 1);
  Open().reset();
  EXPECT_FALSE(fs::exists(Backup(1))) << "the open itself backed up";
  // Each round backs up the value of the round before and then saves its own. The rounds for 2, 3,
  // 4 and 5 therefore back up 1, 2, 3 and 4. With three places the 1 is pushed out, which leaves
  // 4, 3, 2.
  for (int32_t gold = 2; gold <= 5; ++gold) {
    {
      auto store = Open();
      store->BackUpLoadedState();
      // If this second call took another copy, each value would fill two places and the list below
      // would hold repeats.
      store->BackUpLoadedState();  // once a run
    }
    auto store = Open();
    store->SetInt("gold", gold);
    ASSERT_TRUE(store->Flush());
  }
  EXPECT_EQ(BackupPlaces(), (std::vector<std::string>{"4", "3", "2"}));
  EXPECT_FALSE(Exists(".backup-4"));
  EXPECT_FALSE(Exists(".backup-new"));
}

TEST_F(PrefsStoreRecovery, AStoreThatDidNotOpenCleanlyIsNotBackedUp) {
  // Each case makes a store, then opens it under a fault or with options that keep it from
  // counting as cleanly opened. Asking for a backup must then leave the three good ones alone,
  // since a new one would push out the oldest.
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    Fault fault;
    engine::SqliteStoreOptions options;
  };
  const Case cases[] = {
      {"a store holding no values",
       [](const std::string& path) {
         // The rows are written and then deleted, so the file is a valid store that just holds
         // nothing, unlike an empty or missing file.
         WriteStoreAt(path, 7);
         auto store = engine::OpenSqlitePreferencesStore(path, {.backupCount = 0});
         store->DeleteAll();
         ASSERT_TRUE(store->Flush());
       },
       Fault::None,
       {}},
      {"restored from a backup", [](const std::string& path) { WriteBytes(path, "garbage"); }, Fault::None, {}},
      {"rows that do not fit their kind",
       [](const std::string& path) {
         auto store = engine::OpenSqlitePreferencesStore(path, {.backupCount = 0});
         store->SetInt("gold", 7);
         ASSERT_TRUE(store->Flush());
         // Closes the store before the raw connection opens the same file to add a row whose value
         // does not suit its kind.
         store.reset();
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('odd', 0, 'seven')", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       },
       Fault::None,
       {}},
      {"read-only", [](const std::string& path) { WriteStoreAt(path, 7); }, Fault::ReadOnly, {}},
      {"unavailable", [](const std::string& path) { WriteStoreAt(path, 7); }, Fault::NoAccess, {}},
      {"opened for reading only", [](const std::string& path) { WriteStoreAt(path, 7); }, Fault::None,
       {.readOnly = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    MakeBackups({"3", "2", "1"});
    c.make(path_);
    // The fault is on for this one statement only. The store is a temporary, so it is also closed
    // under the fault, while making the files above and reading the places below happen without
    // it.
    testvfs::Set(c.fault);
    Open(c.options)->BackUpLoadedState();
    testvfs::Set(Fault::None);
    EXPECT_EQ(BackupPlaces(), (std::vector<std::string>{"3", "2", "1"}));
  }
}

// ---- Which backup a new one pushes out ----

TEST_F(PrefsStoreRecovery, ANewBackupPushesOutWhatIsNoGoodBeforeAnyGoodBackup) {
  // In these rows the new backup takes place 1, and the backups before the first bad or empty
  // place each move back by one into the gap. {"3", kBad, "1"} becomes {"9", "3", "1"}: 3 fills
  // the bad place and 1 stays put. Only when all three are good does the last one drop out.
  struct Case {
    std::vector<std::string> before;
    std::vector<std::string> after;  // once gold 9 is backed up
  };
  const Case cases[] = {
      {{"3", "2", "1"}, {"9", "3", "2"}},          // all good: the oldest goes
      {{kBad, "2", "1"}, {"9", "2", "1"}},
      {{"3", kBad, "1"}, {"9", "3", "1"}},
      {{"3", "2", kBad}, {"9", "3", "2"}},
      {{kBad, kBad, "1"}, {"9", kBad, "1"}},       // the one good backup stays
      {{kNone, "2", "1"}, {"9", "2", "1"}},
      {{"3", kNone, kNone}, {"9", "3", kNone}},
      {{kNone, kNone, kNone}, {"9", kNone, kNone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.before));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    MakeBackups(c.before);
    WriteStoreAt(path_, 9);
    // The store is closed at the end of this statement, so the places are read after it is gone.
    Open()->RequestBackup();
    EXPECT_EQ(BackupPlaces(), c.after);
    EXPECT_FALSE(Exists(".backup-new"));
  }
}

// ---- Restores ----

// Each way a store is lost, with good and bad backups beside it: the newest good one comes back,
// the log says which and of when, and no log of the lost file is replayed into it.
TEST_F(PrefsStoreRecovery, ALostStoreComesBackFromTheNewestGoodBackup) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* said;     // how the log describes the store found
    bool keptAside;       // what was found is in .corrupt-1
  };
  const Case cases[] = {
      {"damaged pages", [](const std::string& path) { WriteStoreAt(path, 5); Damage(path); }, "is not a valid store",
       true},
      {"not SQLite", [](const std::string& path) { WriteBytes(path, std::string(9000, 'g')); }, "is not a valid store",
       true},
      {"not SQLite, with its log and index",
       [](const std::string& path) {
         WriteBytes(path, std::string(9000, 'g'));
         WriteBytes(path + "-wal", "its log");
         WriteBytes(path + "-shm", "its index");
       },
       "is not a valid store", true},
      {"empty", [](const std::string& path) { WriteBytes(path, ""); }, "was empty", false},
      {"missing", [](const std::string&) {}, "was missing", false},
      {"empty, beside the log of the lost file",
       [](const std::string& path) {
         WriteStoreAt(path, 5);
         auto store = engine::OpenSqlitePreferencesStore(path, {.backupCount = 0});
         store->SetInt("gold", 6);
         ASSERT_TRUE(store->Flush());
         // The log has to be copied while the store is open, because SQLite folds it into the
         // database and removes it when the last connection closes. The copy holds the commit of
         // gold 6.
         fs::copy_file(path + "-wal", path + ".log-copy");
         store.reset();
         WriteBytes(path, "");
         // The saved log now lies beside an emptied file. If it were replayed into the restored
         // backup, gold would not be the 2 expected below.
         fs::rename(path + ".log-copy", path + "-wal");
       },
       "was empty", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The newest place is bad on purpose: the restore has to pass over it and take gold 2 from
    // .backup-2, not stop at the first file it finds or fall through to the oldest.
    MakeBackups({kBad, "2", "1"});
    c.make(path_);
    // Taken before the open, which may move the file aside. For a missing store it is "", but then
    // nothing is kept aside and it is not compared.
    const std::string found = Exists("") ? ReadBytes(path_) : "";
    engine::log::Recorder recorder;
    {
      auto store = Open();
      EXPECT_EQ(store->GetInt("gold"), 2);
      EXPECT_EQ(store->GetString("filler39"), std::string(300, 'f')) << "the backup came back damaged";
      EXPECT_EQ(store->SaveProblem(), "");
      EXPECT_NE(store->RestoredBackupTime().find(" UTC"), std::string::npos) << "the player is told of the restore";
      // Saving once more shows that the restored store is a working one: the reopen below must
      // find 10 and no longer report a restore.
      store->SetInt("gold", 10);
      EXPECT_TRUE(store->Flush());
    }
    // All the parts must stand in one error record, so that a single message tells the whole
    // story; parts spread over several records do not count.
    bool named = false;
    for (const engine::log::Record& record : recorder.records()) {
      named = named || (record.level == engine::log::Level::Error &&
                        record.text.find("preferences store " + path_ + " " + c.said) != std::string::npos &&
                        record.text.find(Backup(2) + " of ") != std::string::npos &&
                        record.text.find(" UTC") != std::string::npos);
    }
    EXPECT_TRUE(named) << "no error naming the store, how it was found, the backup and its time";
    EXPECT_EQ(Exists(".corrupt-1"), c.keptAside);
    if (c.keptAside) {
      EXPECT_EQ(ReadBytes(path_ + ".corrupt-1"), found);
    }
    EXPECT_FALSE(Exists(".restoring"));
    EXPECT_EQ(BackupPlaces(), (std::vector<std::string>{kBad, "2", "1"}));
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("gold"), 10);
    EXPECT_EQ(reopened->RestoredBackupTime(), "") << "a save found as it was left needs no note";
  }
}

TEST_F(PrefsStoreRecovery, WithoutAGoodBackupALostStoreStartsAFreshOne) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool keptAside;
  };
  const Case cases[] = {
      {"damaged", [](const std::string& path) { WriteBytes(path, std::string(9000, 'g')); }, true},
      {"missing", [](const std::string&) {}, false},
      {"missing, beside a log", [](const std::string& path) { WriteBytes(path + "-wal", "a log of no file"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Every place is bad or empty, so there is nothing to restore from and the open must end in an
    // empty, writable store.
    MakeBackups({kBad, kNone, kBad});
    c.make(path_);
    {
      auto store = Open();
      EXPECT_TRUE(store->AllValues().empty());
      store->SetInt("gold", 1);
      EXPECT_TRUE(store->Flush());
    }
    // Two names, because with the store itself missing only its log can be moved aside, and that
    // goes to .corrupt-1-wal.
    EXPECT_EQ(Exists(".corrupt-1") || Exists(".corrupt-1-wal"), c.keptAside);
    EXPECT_EQ(Open()->GetInt("gold"), 1);
  }
}

// A good backup that cannot be copied into place: the store works in memory and nothing on the
// disk changes, so the next start can try again; a fresh store would have been kept in its place.
TEST_F(PrefsStoreRecovery, ABackupThatCannotBeRestoredLeavesEveryFileAsItWas) {
  for (bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged store" : "missing store");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    MakeBackups({"3", "2", "1"});
    if (damaged) WriteBytes(path_, std::string(9000, 'g'));
    // A directory with another inside can be neither opened for writing as a file nor removed by a
    // plain delete, so the copy is sure to fail, even for root.
    fs::create_directories(path_ + ".restoring/in-the-way");  // where the copy is written
    engine::log::Recorder recorder;
    {
      auto store = Open();
      EXPECT_FALSE(store->HasKey("gold"));
      EXPECT_NE(store->SaveProblem(), "");
      store->SetInt("gold", 1);
      EXPECT_FALSE(store->Flush());
    }
    EXPECT_TRUE(recorder.Contains("progress is kept in memory only") || recorder.Contains("could not be replaced"));
    // A damaged store must still be under its own name and a missing one must still be missing: a
    // fresh file here would look like a good store at the next start and hide the backups.
    EXPECT_EQ(Exists(""), damaged);
    if (damaged) {
      EXPECT_EQ(ReadBytes(path_), std::string(9000, 'g'));
    }
    EXPECT_FALSE(Exists(".corrupt-1"));
    EXPECT_EQ(BackupPlaces(), (std::vector<std::string>{"3", "2", "1"}));
    // With the obstacle gone, the same files must now lead to a normal restore from the newest
    // backup, gold 3.
    fs::remove_all(path_ + ".restoring");
    EXPECT_EQ(Open()->GetInt("gold"), 3);
  }
}

// ---- Reading only ----

TEST_F(PrefsStoreRecovery, AStoreOpenedForReadingOnlyIsNeitherRepairedNorCreated) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool readable;
  };
  const Case cases[] = {
      {"good", [](const std::string& path) { WriteStoreAt(path, 7); }, true},
      {"damaged", [](const std::string& path) { WriteBytes(path, std::string(9000, 'g')); }, false},
      {"empty", [](const std::string& path) { WriteBytes(path, ""); }, false},
      {"missing", [](const std::string&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Good backups lie beside each store, so a reader that did restore would have something to
    // take.
    MakeBackups({"3", "2", "1"});
    c.make(path_);
    const std::string found = Exists("") ? ReadBytes(path_) : "<none>";
    {
      auto store = Open({.readOnly = true});
      // For the three unreadable stores the default of -1 must come back; a 3 would mean that the
      // newest backup had been used.
      EXPECT_EQ(store->GetInt("gold", -1), c.readable ? 7 : -1);
      store->SetInt("gold", 8);
      EXPECT_FALSE(store->Flush());
    }
    EXPECT_EQ(Exists("") ? ReadBytes(path_) : "<none>", found);
    // Covers SQLite's own side files as well as those of a repair, since reading alone must leave
    // no trace in the directory.
    for (const char* suffix : {"-wal", "-shm", ".corrupt-1", ".restoring"}) EXPECT_FALSE(Exists(suffix)) << suffix;
    EXPECT_EQ(BackupPlaces(), (std::vector<std::string>{"3", "2", "1"}));
  }
}

}  // namespace
