// The preferences store: typed values, both backends, reopening, damaged files, and flushed
// writes surviving a kill of the process at any moment.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/random.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferencesStore;

// SIGKILL can't be caught or handled, so no destructor, exit handler or stream flush runs. What
// the process had already written to its files stays with the kernel, so these tests cover the
// death of a process, not a power cut.
void KillSelf() { kill(getpid(), SIGKILL); }

// Gives each test an empty directory of its own, so a test can list the directory and know that
// what it finds came from its own stores.
class PrefsStoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter does so for
    // the tests within one: in process 812 the second test gets gym_prefs_test_812_2.
    dir_ = fs::temp_directory_path() / ("gym_prefs_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    // Process ids are reused, and a run that died skipped TearDown, so a directory of this name
    // may be left over.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // directory_iterator promises no order; sorting lets a test compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before a store opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, so comparing with a non-empty text also proves that
  // the file exists.
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs body in a child process; body ends by killing it (KillSelf) with no cleanup at all.
  static void InKilledChild(const std::function<void()>& body) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      body();
      // Reached when body returned without killing itself; the exit makes WIFSIGNALED false below
      // and the test fails. _exit rather than exit keeps the child from running the exit handlers
      // and flushing the stdio buffers it inherited from the parent.
      _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";
  }

  fs::path dir_;
};

// ---- Values (both backends) ----

struct Backend {
  // Becomes the end of the test's name, so it must be letters, digits or underscores.
  const char* name;
  std::function<std::unique_ptr<PreferencesStore>(const std::string& path)> open;
  // Whether a second open of the same path finds what the first one flushed; the tests skip their
  // reopening steps where it doesn't.
  bool persists;
};

class PrefsStoreValues : public PrefsStoreFile, public ::testing::WithParamInterface<Backend> {};

TEST_P(PrefsStoreValues, RoundTripsEveryType) {
  const std::string path = Path("values.db");
  // The length is given because a constructor taking just the literal would stop at the zero byte
  // and yield "a".
  const std::string withNul("a\0b", 3);
  const std::string longText(100000, 'x');
  const int32_t ints[] = {0, -1, 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  // Includes the values a detour through text or a wrong comparison would lose: negative zero,
  // 1e-40, which is below float's normal range, infinity and NaN.
  const float floats[] = {0.0f, -0.0f, 0.1f, -123.5f, 1e-40f, 3.4e38f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  // The empty string must stay distinct from a missing key, and the fourth text would break a
  // statement or format string it was pasted into. The last two catch code that stops at a zero
  // byte or assumes short values.
  const std::string texts[] = {"", "hello", "非法设备种类", "{0} '; DROP TABLE prefs; --", withNul, longText};

  // The defaults 7, 7.0 and "?" aren't among the stored values, so a key that was lost can't pass
  // for one that was read. The same check runs on unflushed writes, after the flush and on a
  // reopened store.
  auto check = [&](const PreferencesStore& store, const char* when) {
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store.GetInt("int" + std::to_string(i), 7), ints[i]) << when;
    for (size_t i = 0; i < std::size(floats); ++i) {
      const float value = store.GetFloat("float" + std::to_string(i), 7.0f);
      // NaN is unequal to itself, so it needs a test of its own.
      if (std::isnan(floats[i])) {
        EXPECT_TRUE(std::isnan(value)) << when;
      } else {
        EXPECT_EQ(value, floats[i]) << when << " float" << i;
        // 0.0f == -0.0f holds, so the comparison above would miss a lost minus sign.
        EXPECT_EQ(std::signbit(value), std::signbit(floats[i])) << when << " float" << i;
      }
    }
    for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(store.GetString("text" + std::to_string(i), "?"), texts[i]) << when;
    EXPECT_EQ(store.GetString(withNul, "?"), "key with a zero byte") << when;
  };
  {
    // The inner block destroys this store before the path is opened again.
    auto store = GetParam().open(path);
    for (size_t i = 0; i < std::size(ints); ++i) store->SetInt("int" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("float" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(texts); ++i) store->SetString("text" + std::to_string(i), texts[i]);
    store->SetString(withNul, "key with a zero byte");
    check(*store, "before flush");
    ASSERT_TRUE(store->Flush());
    check(*store, "after flush");
  }
  // The temporary store lives until the end of the full expression, so the reference stays valid
  // throughout check.
  if (GetParam().persists) check(*GetParam().open(path), "after reopen");
}

TEST_P(PrefsStoreValues, MissingKeysAndKeysOfAnotherTypeReadTheDefault) {
  auto store = GetParam().open(Path("types.db"));
  store->SetInt("i", 5);
  store->SetFloat("f", 2.5f);
  store->SetString("s", "text");
  EXPECT_FALSE(store->HasKey("missing"));
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetInt("missing", -4), -4);
  EXPECT_EQ(store->GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store->GetString("missing", "dflt"), "dflt");
  for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(store->HasKey(key)) << key;
  // Reading under another type doesn't convert: the int 5 isn't returned as 5.0f or "5", although
  // HasKey is true for it.
  EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store->GetString("i", "d"), "d");
  EXPECT_EQ(store->GetInt("f", -1), -1);
  EXPECT_EQ(store->GetString("f", "d"), "d");
  EXPECT_EQ(store->GetInt("s", -1), -1);
  EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);
  // A key takes the type of its last write.
  store->SetFloat("i", 0.5f);
  EXPECT_EQ(store->GetInt("i", -1), -1);
  EXPECT_EQ(store->GetFloat("i"), 0.5f);
}

TEST_P(PrefsStoreValues, DeleteKeyAndDeleteAll) {
  const std::string path = Path("delete.db");
  {
    auto store = GetParam().open(path);
    for (const char* key : {"a", "b", "c"}) store->SetInt(key, 1);
    // Flushed first, so that deleting "b" has to remove a stored entry and not merely cancel a
    // pending write.
    ASSERT_TRUE(store->Flush());
    store->DeleteKey("b");
    // Deleting an absent key must do nothing, and must not make the next flush fail.
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("b"));
    ASSERT_TRUE(store->Flush());
  }
  if (GetParam().persists) {
    auto store = GetParam().open(path);
    EXPECT_TRUE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    store->DeleteAll();
    // If the flush wrote this key before wiping the store, the wipe would take it along, and the
    // last block would read 0 instead of 2.
    store->SetInt("after", 2);  // a write after DeleteAll, in the same flush
    EXPECT_FALSE(store->HasKey("a"));
    ASSERT_TRUE(store->Flush());
  }
  if (GetParam().persists) {
    // A third store, so the answers come from the file and not from the changes the second one
    // held.
    auto store = GetParam().open(path);
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt("after"), 2);
  }
}

// Runs each PrefsStoreValues test once per backend. The memory backend ignores the path, and the
// name generator ends the test names in /memory or /sqlite instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Backends, PrefsStoreValues,
    ::testing::Values(Backend{"memory", [](const std::string&) { return engine::MakeMemoryPreferencesStore(); }, false},
                      Backend{"sqlite", [](const std::string& path) { return engine::OpenSqlitePreferencesStore(path); },
                              true}),
    [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

// ---- Durability ----

TEST_F(PrefsStoreFile, ReopenSeesFlushedWritesButNotUnflushedOnes) {
  const std::string path = Path("kill.db");
  InKilledChild([&] {
    auto store = engine::OpenSqlitePreferencesStore(path);
    store->SetInt("kept", 1);
    store->SetString("kept.text", "one");
    // The result isn't checked here; a failed flush shows in the parent, where "kept" would read
    // its default of 0.
    store->Flush();
    // The three kinds of unflushed change: overwriting a flushed value, adding a key and deleting
    // one. The reopened store must show none of them.
    store->SetInt("kept", 5);
    store->SetInt("lost", 2);
    store->DeleteKey("kept.text");
    KillSelf();  // while the store is alive: no destructor gets to flush
  });
  auto store = engine::OpenSqlitePreferencesStore(path);
  EXPECT_EQ(store->GetInt("kept"), 1);
  EXPECT_EQ(store->GetString("kept.text"), "one");
  EXPECT_FALSE(store->HasKey("lost"));
}

TEST_F(PrefsStoreFile, CleanShutdownFlushesAndLeavesOneFile) {
  const std::string path = Path("clean.db");
  {
    auto store = engine::OpenSqlitePreferencesStore(path);
    // No Flush call follows: the destructor has to write this.
    store->SetInt("unflushed", 3);
  }
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"clean.db"});  // the log is folded in and removed
  EXPECT_EQ(engine::OpenSqlitePreferencesStore(path)->GetInt("unflushed"), 3);
}

TEST_F(PrefsStoreFile, LogIsCopiedIntoTheDatabaseInTheBackground) {
  const std::string path = Path("checkpoint.db");
  // A small limit, so that copying starts after a few commits.
  auto store = engine::OpenSqlitePreferencesStore(path, engine::SqliteStoreOptions{.checkpointPages = 4});
  // 400 texts of 500 bytes make 200,000 bytes, so a database file of 100,000 bytes must have
  // received a good part of the log.
  const std::string text(500, 'v');
  for (int i = 0; i < 400; ++i) {
    store->SetString("key" + std::to_string(i), text);
    // Flushing per key gives 400 separate commits, each adding pages to the log.
    ASSERT_TRUE(store->Flush());
  }
  // Without checkpoints every page stays in the -wal file and the database file stays tiny.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The copying isn't tied to a Flush call returning, so the size is polled. The store must stay
  // open meanwhile: closing it folds the log in too, and the file would grow without background
  // work.
  while (fs::file_size(path) < 100'000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(fs::file_size(path), 100'000u);
}

// Each flush sets the three counter keys and `fillers` long texts: with none it is of a payment's
// size (one statement), with eight it is written key by key in a transaction.
void RunWriterUntilKilled(const std::string& path, int reportFd, int fillers) {
  auto store = engine::OpenSqlitePreferencesStore(path, engine::SqliteStoreOptions{.checkpointPages = 8});
  // Continues from what the previous round left, so the numbers rise over the rounds and an older
  // state can be told from a newer one.
  int32_t counter = store->GetInt("counter");
  const std::string filler(300, 'f');
  for (;;) {
    ++counter;
    // The three keys carry the same number, so a flush that was only partly stored shows as keys
    // that disagree.
    store->SetInt("counter", counter);
    store->SetString("counter.text", std::to_string(counter));
    store->SetFloat("counter.float", static_cast<float>(counter));
    for (int i = 0; i < fillers; ++i) store->SetString("filler" + std::to_string(i), filler + std::to_string(counter));
    if (!store->Flush()) _exit(2);
    // Reported after Flush returned true, never before: the parent treats each number it reads as
    // one that must survive. The pipe keeps the bytes after the writer's death.
    if (write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) _exit(3);
  }
}

// The last counter the child reported as flushed, or fallback when it reported none.
int32_t DrainReports(int fd, int32_t fallback) {
  int32_t last = fallback;
  std::string pending;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) pending.append(buffer, static_cast<size_t>(n));
  // Steps through whole numbers and keeps the last: 12 bytes are read at 0, 4 and 8, and a shorter
  // tail would be ignored. memcpy is used because the characters needn't be aligned for an
  // int32_t.
  for (size_t at = 0; at + sizeof last <= pending.size(); at += sizeof last) std::memcpy(&last, pending.data() + at, sizeof last);
  return last;
}

void CheckFlushedWritesSurviveKills(const std::string& path, int fillers) {
  // A fixed seed repeats the same delays in each run, though where a kill lands still depends on
  // scheduling.
  engine::Random random(20240611);
  int32_t stored = 0;  // what the last reopen found
  for (int round = 0; round < 40; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      // Doesn't return: the loop ends by the kill or by _exit, so the child never goes on into the
      // parent's code.
      RunWriterUntilKilled(path, fds[1], fillers);
    }
    // While the parent held this end open, DrainReports would never see the end of the pipe.
    close(fds[1]);
    // Early kills land in the open and the first commits, later ones among the checkpoints.
    std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, 40000)));
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped its file locks are gone, so the open below can't fail for being
    // held.
    waitpid(child, &status, 0);
    // An exit status of 2 means that a flush failed, 3 that a report did.
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer stopped with " << WEXITSTATUS(status);
    // A child killed before its first report leaves the pipe empty; what the last round found must
    // then still be there.
    const int32_t flushed = DrainReports(fds[0], stored);
    close(fds[0]);

    // Must exist before the store opens, to catch what recovery logs.
    engine::log::Recorder recorder;
    auto store = engine::OpenSqlitePreferencesStore(path);
    for (const engine::log::Record& record : recorder.records()) {
      EXPECT_NE(record.level, engine::log::Level::Error) << "round " << round << ": " << record.text;
    }
    const int32_t counter = store->GetInt("counter");
    // The child may have committed one flush more than it lived to report.
    EXPECT_GE(counter, flushed) << "round " << round << ": a flushed write was lost";
    // With 57 as the last report, 58 is allowed too, since the kill can fall between the commit
    // and the report. 59 isn't: the writer reports 58 before it begins on 59.
    EXPECT_LE(counter, flushed + 1) << "round " << round;
    // A flush is all or nothing.
    if (counter > 0) {
      EXPECT_EQ(store->GetString("counter.text"), std::to_string(counter)) << "round " << round;
      EXPECT_EQ(store->GetFloat("counter.float"), static_cast<float>(counter)) << "round " << round;
      if (fillers > 0) {
        // The filler set last in a flush, so one that broke off partway would most likely lack it.
        const std::string last = "filler" + std::to_string(fillers - 1);
        EXPECT_EQ(store->GetString(last), std::string(300, 'f') + std::to_string(counter)) << "round " << round;
      }
    }
    stored = counter;
    // fork copies just the calling thread. A lock held by another thread at that moment would stay
    // locked in the child for good.
    store.reset();  // no store thread may be alive at the next fork
    // The EXPECT checks don't stop the loop, and a damaged store would fail again in each later
    // round.
    if (::testing::Test::HasFailure()) break;
  }
  // Had the children all died before their first commit, the checks above would have held without
  // testing anything.
  EXPECT_GT(stored, 0);
}

TEST_F(PrefsStoreFile, FlushedWritesSurviveKillsAtRandomMoments) {
  CheckFlushedWritesSurviveKills(Path("crash.db"), 8);
  // A killed writer leaves an unfinished log behind, which must be recovered and not taken for
  // damage.
  for (const std::string& name : FilesInDir()) EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
}

// A payment's save (three keys) is one statement rather than a transaction of one per key.
TEST_F(PrefsStoreFile, PaymentSizedFlushesSurviveKillsAtRandomMoments) {
  CheckFlushedWritesSurviveKills(Path("crash.db"), 0);
  for (const std::string& name : FilesInDir()) EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
}

// ---- Files that are not a store ----

void CreateSqliteFile(const std::string& path, const char* sql) {
  // Uses SQLite directly, so the tests can build files that the store itself would not write.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(PrefsStoreFile, InvalidFilesAreMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    // Puts the bad file at path and closes it before returning; the loop then saves its bytes for
    // comparison.
    std::function<void(const std::string& path)> make;
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const std::string& path) {
         std::string bytes;
         engine::Random random(5);
         for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>(random.NextU32()));
         WriteBytes(path, bytes);
       }},
      {"a short text file", [](const std::string& path) { WriteBytes(path, "not a database\n"); }},
      {"another schema",
       [](const std::string& path) { CreateSqliteFile(path, "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
      {"our table beside another",
       [](const std::string& path) {
         // The prefs table alone would be accepted, as the locked store test shows; the additional
         // table is what makes this file foreign.
         CreateSqliteFile(path,
                          "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT "
                          "ROWID; CREATE TABLE extra (x)");
       }},
      {"prefs with other columns",
       [](const std::string& path) { CreateSqliteFile(path, "CREATE TABLE prefs (name TEXT, data BLOB)"); }},
      {"a header of an unknown schema format",
       [](const std::string& path) {
         { engine::OpenSqlitePreferencesStore(path)->SetInt("key0", 1); }
         std::string bytes = ReadBytes(path);
         bytes[47] = 9;  // the schema format number, 1 to 4 in every SQLite so far
         WriteBytes(path, bytes);
       }},
      {"a header that forbids writes",
       [](const std::string& path) {
         { engine::OpenSqlitePreferencesStore(path)->SetInt("key0", 1); }
         std::string bytes = ReadBytes(path);
         bytes[18] = 3;  // the write version: SQLite reads such a file but refuses every write
         WriteBytes(path, bytes);
       }},
      {"damaged pages",
       [](const std::string& path) {
         {
           auto store = engine::OpenSqlitePreferencesStore(path);
           // 300 values of 200 bytes make at least 60,000 bytes, well past the 16,384 that are
           // needed below.
           for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
         }
         std::string bytes = ReadBytes(path);
         ASSERT_GT(bytes.size(), 4u * 4096);
         // Leaves the first 4096 bytes and so the file header intact: the damage has to be found
         // further in. The bytes vary with i: 4096 gives 0xA5 and 4097 gives 0xBA.
         for (size_t i = 4096; i < 4u * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
         WriteBytes(path, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("store.db");
    // Emptied for each case, so the file moved aside gets the number 1 each time.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(path);
    // Taken before the store opens, to prove that the file is moved aside byte for byte.
    const std::string original = ReadBytes(path);
    engine::log::Recorder recorder;
    {
      auto store = engine::OpenSqlitePreferencesStore(path);
      // Three of the cases stored key0, so this shows that nothing was carried over from the
      // rejected file.
      EXPECT_FALSE(store->HasKey("key0"));
      store->SetInt("fresh", 1);
      EXPECT_TRUE(store->Flush());
    }
    const std::string aside = path + ".corrupt-1";
    EXPECT_EQ(ReadBytes(aside), original);
    bool named = false;
    for (const engine::log::Record& record : recorder.records()) {
      // The space after path matters: the new name begins with path too, but goes on with a dot,
      // so a message with just the new name doesn't count as naming both.
      named = named || (record.level == engine::log::Level::Error && record.text.find(path + " ") != std::string::npos &&
                        record.text.find(aside) != std::string::npos);
    }
    EXPECT_TRUE(named) << "no error naming " << path << " and " << aside;
    EXPECT_EQ(engine::OpenSqlitePreferencesStore(path)->GetInt("fresh"), 1);
  }
}

TEST_F(PrefsStoreFile, MovingAsideTakesTheNextFreeNumberAndItsLogFiles) {
  const std::string path = Path("store.db");
  WriteBytes(path + ".corrupt-1", "an older one");
  // Number 2 has a log but no database file. It must count as taken, or the log moved along would
  // overwrite this one; 3 is then the first free number.
  WriteBytes(path + ".corrupt-2-wal", "the log of another older one");
  WriteBytes(path, "garbage, third time");
  // The log files must move with their database: left behind, they would lie beside a fresh
  // store.db they don't belong to.
  WriteBytes(path + "-wal", "its log");
  WriteBytes(path + "-shm", "its index");
  engine::OpenSqlitePreferencesStore(path).reset();
  EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "an older one");
  EXPECT_EQ(ReadBytes(path + ".corrupt-3"), "garbage, third time");
  EXPECT_EQ(ReadBytes(path + ".corrupt-3-wal"), "its log");
  EXPECT_EQ(ReadBytes(path + ".corrupt-3-shm"), "its index");
}

TEST_F(PrefsStoreFile, UnreachableFileWorksInMemoryAndSaysFlushFailed) {
  const std::string blocker = Path("blocker");
  WriteBytes(blocker, "a file where a directory should be");
  // A path below a regular file can't be opened or created whatever the user's rights, so this
  // also works when the tests run as root.
  const std::string path = blocker + "/store.db";
  engine::log::Recorder recorder;
  auto store = engine::OpenSqlitePreferencesStore(path);
  EXPECT_TRUE(recorder.Contains(path));
  store->SetInt("gold", 10);
  EXPECT_EQ(store->GetInt("gold"), 10);
  // Drops the error from the open, so that the count below covers the two flushes alone.
  recorder.Clear();
  EXPECT_FALSE(store->Flush());
  store->SetInt("gold", 11);
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(recorder.records().size(), 1u) << "one error per failing streak";
  EXPECT_EQ(ReadBytes(blocker), "a file where a directory should be");
}

TEST_F(PrefsStoreFile, LockedStoreIsLeftAloneNotMovedAside) {
  const std::string path = Path("locked.db");
  CreateSqliteFile(path,
                   "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                   "INSERT INTO prefs VALUES ('gold', 0, 42)");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // Holds the file locked with an uncommitted change to 43. The rollback restores 42, which the
  // last line expects.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE prefs SET value = 43", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    engine::log::Recorder recorder;
    // The short timeout keeps the test from waiting long for a lock that isn't released in this
    // block.
    auto store = engine::OpenSqlitePreferencesStore(path, engine::SqliteStoreOptions{.busyTimeoutMs = 50});
    EXPECT_TRUE(recorder.Contains(path));
    EXPECT_FALSE(recorder.Contains(".corrupt"));
    // The entry exists but can't be read while locked; the store works without it rather than
    // failing to open.
    EXPECT_FALSE(store->HasKey("gold"));
  }
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
  EXPECT_EQ(engine::OpenSqlitePreferencesStore(path)->GetInt("gold"), 42);
}

// The game's connections share the log index in memory, which only works while no other process
// writes the file: a second copy of the game must be kept out, and must not take the store for
// damaged. What the holder flushed survives its kill.
TEST_F(PrefsStoreFile, AStoreInUseIsKeptFromAnotherProcessAndSurvivesItsKill) {
  const std::string path = Path("held.db");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // Forked before this test opens a store, so the child inherits no connection or store thread.
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    close(ready[0]);
    auto store = engine::OpenSqlitePreferencesStore(path);
    store->SetInt("gold", 7);
    if (!store->Flush()) _exit(2);
    store->SetInt("gold", 8);  // not flushed: lost with the kill
    const char byte = 1;
    // Tells the parent that the flush is done and the store is held, so the second open can't come
    // first and win the file.
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    for (;;) pause();
  }
  // If the holder exits early, the read below now returns 0 and the test fails; with this end open
  // it would wait forever.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the holder did not get the store";
  close(ready[0]);
  {
    engine::log::Recorder recorder;
    auto second = engine::OpenSqlitePreferencesStore(path, engine::SqliteStoreOptions{.busyTimeoutMs = 50});
    EXPECT_FALSE(second->HasKey("gold"));
    EXPECT_EQ(second->SaveProblem(), "another copy of the game is using the save");
    second->SetInt("gold", 99);
    EXPECT_FALSE(second->Flush());
    EXPECT_FALSE(recorder.Contains(".corrupt"));
  }
  kill(holder, SIGKILL);
  int status = 0;
  waitpid(holder, &status, 0);
  // The kill gave the holder no chance to delete files, so a -shm file it had created would still
  // be here.
  EXPECT_FALSE(fs::exists(path + "-shm")) << "the log index is kept in memory";
  auto reopened = engine::OpenSqlitePreferencesStore(path);
  // Neither 8, which the holder never flushed, nor 99, which the second store was refused.
  EXPECT_EQ(reopened->GetInt("gold"), 7);
  EXPECT_EQ(reopened->SaveProblem(), "");
  for (const std::string& name : FilesInDir()) EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
}

TEST_F(PrefsStoreFile, ARefusedFlushKeepsItsChangesForTheNextOne) {
  const std::string path = Path("busy.db");
  engine::log::Recorder recorder;
  auto store = engine::OpenSqlitePreferencesStore(path, engine::SqliteStoreOptions{.busyTimeoutMs = 50});
  store->SetInt("gold", 1);
  store->SetInt("gem", 1);
  // Stores "gem" first, so the refused flush contains a real deletion as well as an overwrite.
  ASSERT_TRUE(store->Flush());
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // Lets no other connection write until the rollback, so the flushes below run into their timeout
  // of 50 ms.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("gold", 2);
  store->DeleteKey("gem");
  EXPECT_FALSE(store->Flush());
  EXPECT_FALSE(store->Flush());
  size_t errors = 0;
  // The comparison counts as 1 or 0. Two refused flushes must give one error.
  for (const engine::log::Record& record : recorder.records()) errors += record.level == engine::log::Level::Error;
  EXPECT_EQ(errors, 1u) << "one error per failing streak";
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  // Nothing was set again since the refusals, so what this writes are the changes kept from them.
  EXPECT_TRUE(store->Flush());
  EXPECT_TRUE(recorder.Contains("saving again"));
  auto reopened = engine::OpenSqlitePreferencesStore(path);  // beside the first: reads the file
  EXPECT_EQ(reopened->GetInt("gold"), 2);
  EXPECT_FALSE(reopened->HasKey("gem"));
}

TEST_F(PrefsStoreFile, RowsThatDoNotFitTheirKindReadAsMissing) {
  const std::string path = Path("odd.db");
  // Kind 0 holds an int and kind 1 a float. 9999999999 exceeds the int32_t maximum of 2147483647,
  // 'seven' isn't a number and 9 isn't a known kind, which makes the three ignored entries. The
  // integer 3 under kind 1 is accepted and reads as 3.0.
  CreateSqliteFile(path,
                   "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                   "INSERT INTO prefs VALUES ('ok', 0, 7), ('big', 0, 9999999999), ('textint', 0, 'seven'),"
                   "('kind9', 9, 1), ('floatint', 1, 3)");
  engine::log::Recorder recorder;
  auto store = engine::OpenSqlitePreferencesStore(path);
  EXPECT_EQ(store->GetInt("ok"), 7);
  EXPECT_EQ(store->GetFloat("floatint"), 3.0f);
  for (const char* key : {"big", "textint", "kind9"}) EXPECT_FALSE(store->HasKey(key)) << key;
  EXPECT_TRUE(recorder.Contains("ignored 3 entries"));
  // Odd entries are skipped one by one; they don't make the whole file count as damaged.
  EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

}  // namespace
