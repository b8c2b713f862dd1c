// gym --export-save and --import-save: a save moves between data directories bit for bit, a
// file that is not a good export or holds a value the game cannot hold changes nothing, and a
// bad value that reaches the store anyway is repaired at the next start.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/prefs_store.h"
#include "support/in_parallel.h"
#include "support/gym_process.h"

namespace {

using testing_support::InParallel;

namespace fs = std::filesystem;

// What one run of the gym program left behind: its exit code, or -1 when the shell did not end by
// a normal exit, and all it wrote to standard error.
struct GymRun {
  int exitCode;
  std::string err;
};

// Runs gym through the shell and waits for it to end. The order of the redirections matters: 2>&1
// first points standard error at the pipe, then >/dev/null drops standard output alone; the other
// way round both would be dropped. The shell splits the arguments at spaces, so paths in them must
// have none.
GymRun Gym(const std::string& arguments) {
  const std::string command = std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym " + arguments + " 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string err;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) err.append(buffer.data(), n);
  // pclose gives a wait status, not an exit code: a program that exits with 2 has a status of 512
  // on Linux, and WEXITSTATUS turns it back into 2. The -1 for other endings matches none of the
  // codes the tests expect.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

// Reads a whole save for comparison. It asks for no backups, because the export test reads
// backup-1 as the save that an import replaced, and a backup made by merely looking could take
// that place.
std::map<std::string, engine::PrefValue> ValuesIn(const fs::path& dataDir) {
  return engine::OpenSqlitePreferencesStore((dataDir / "prefs.sqlite").string(), {.backupCount = 0})->AllValues();
}

// Equal with floats compared bit for bit (-0 and 0 differ).
void ExpectSameValues(const std::map<std::string, engine::PrefValue>& a,
                      const std::map<std::string, engine::PrefValue>& b) {
  // With equal sizes, finding each key of a in b proves that the two sets of keys are the same, so
  // b needs no loop of its own. A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [key, value] : a) {
    auto it = b.find(key);
    ASSERT_NE(it, b.end()) << key;
    // The kinds must match before the values are compared: std::get<float> below throws if the
    // other side holds an int or a text.
    ASSERT_EQ(value.index(), it->second.index()) << key;
    if (const float* f = std::get_if<float>(&value)) {
      // With == a lost sign would pass, as -0.0f equals 0.0f; their bits are 0x80000000 and 0. A
      // NaN, which == calls unequal to itself, passes here if its bits are kept.
      EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(std::get<float>(it->second))) << key;
    } else {
      EXPECT_EQ(value, it->second) << key;
    }
  }
}

// Gives each test its own directory under the system's temporary one, named after the test, so
// that tests of this fixture run at the same time in separate processes do not share saves.
class SaveTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("gym-save-transfer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed never reached TearDown; its leftovers would make a directory that
    // should be fresh hold a save.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // A played game whose four worlds hold values that are easy to get slightly wrong, each one
  // the game can hold (levels up to their tables' ends, gold up to the largest float).
  void MakeGame(const fs::path& dataDir) {
    // The program makes the store itself first, so the values below are laid over a real save. As
    // the ASSERT is in a helper, a failure skips the rest of MakeGame but not the test that called
    // it.
    ASSERT_EQ(Gym("--headless --seconds 1 --data-dir " + dataDir.string()).exitCode, 0);
    auto store = engine::OpenSqlitePreferencesStore((dataDir / "prefs.sqlite").string());
    // 0.1 has no exact binary form, 16777217 is 2^24 + 1 and is rounded to 16777216 as a float,
    // then come the largest finite float and the smallest one above zero. Writing too few digits
    // on export would change some of them.
    const float golds[] = {0.1f, 16777217.0f, 3.4028235e38f, 1e-45f};
    // Each key, still without its world number, with the highest level the game allows for it.
    const std::pair<const char*, int> levels[] = {
        {"TicketLevel", 72},          {"SpeedLevel", 72},        {"EquipmentLevel", 72},
        {"NewComeFrequencyLevel", 20}, {"WaitLineCapacityLevel", 20}, {"TotalLevel", 121},
        {"EnergyDrinkLevel", 20},      {"AirConditionLevel", 20},  {"BathRoomLevel", 20}};
    for (int w = 1; w <= 4; ++w) {
      const std::string n = std::to_string(w);
      // World 4 gets the highest levels; the others get 1 + (7w + 3) % most, which stays within 1
      // to most. World 1 gets 11 and world 2 gets 18 everywhere; world 3 gets 25 where the end is
      // 72 or 121, but 1 + 24 % 20 = 5 where it is 20.
      for (const auto& [key, most] : levels) store->SetInt(key + n, w == 4 ? most : 1 + (7 * w + 3) % most);
      store->SetFloat("Gold" + n, golds[w - 1]);
      // World 2 holds a negative zero, which only the comparison by bits tells from zero; the
      // others hold thirds: 1/3, 1 and 4/3.
      store->SetFloat("CurrentTicketCount" + n, w == 2 ? -0.0f : 1.0f / 3.0f * static_cast<float>(w));
      // A text of 18 digits, 638481974410000000 for world 1: more than a double holds exactly in
      // general, so it must travel as text.
      store->SetString("OffLineTimeTick" + n, "6384819744" + n + "0000000");
    }
    // This has to come after the loop, which left 18 here. With 18 world 3 would be closed, and
    // CurrentWorldIndex 3 below would not be a value the game can hold.
    store->SetInt("TotalLevel2", 20);  // world 3 opens at 20 in world 2 on the easy difficulty
    store->SetInt("CurrentWorldIndex", 3);
    store->SetInt("Gem", std::numeric_limits<int32_t>::max());
    // A key the game does not know has to survive the move too, here with the lowest 32-bit int.
    store->SetInt("AKeyOfANewerBuild", std::numeric_limits<int32_t>::min());
    // Quotes, a backslash, a line break and letters outside ASCII all need correct escaping or
    // encoding in JSON.
    store->SetString("PID", "玩家 \"quoted\" \\ back\nslash");
    // The next reader is another process, so the values have to be in the file by then.
    ASSERT_TRUE(store->Flush());
  }

  fs::path root;
};

// Exports one game and imports the file twice, into a directory that does not exist yet and over a
// save with a key of its own. Comparing the stores, not the JSON, covers both directions of the
// conversion at once.
TEST_F(SaveTransfer, ExportThenImportGivesBackEveryValueOfEveryWorld) {
  MakeGame(root / "from");
  const std::string file = (root / "save.json").string();
  GymRun exported = Gym("--export-save " + file + " --data-dir " + (root / "from").string());
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  std::ifstream in(file);
  const nlohmann::json document = nlohmann::json::parse(in);
  EXPECT_EQ(document["format"], "gym-save");
  EXPECT_EQ(document["version"], 1);
  // Each value is an object whose one member is named after its kind, such as {"int": 72}; that
  // keeps an int apart from a float that happens to be whole.
  EXPECT_EQ(document["values"]["TicketLevel4"].begin().key(), "int");

  // Into a fresh directory, and over another game's save.
  MakeGame(root / "other");
  {
    auto store = engine::OpenSqlitePreferencesStore((root / "other" / "prefs.sqlite").string());
    // The import must replace the save, not merge into it: if this key stayed, the sizes compared
    // in ExpectSameValues would differ by one.
    store->SetInt("OnlyInTheOtherGame", 1);
    ASSERT_TRUE(store->Flush());
  }
  for (const char* target : {"fresh", "other"}) {
    SCOPED_TRACE(target);
    GymRun imported = Gym("--import-save " + file + " --data-dir " + (root / target).string());
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    ExpectSameValues(ValuesIn(root / "from"), ValuesIn(root / target));
  }
  // The other game's progress is not gone with the import: it is the newest backup.
  auto replaced = engine::OpenSqlitePreferencesStore((root / "other" / "prefs.sqlite.backup-1").string(), {.readOnly = true});
  // Finding the key here shows that backup-1 holds the save from before the import, not a copy of
  // the imported one.
  EXPECT_EQ(replaced->GetInt("OnlyInTheOtherGame"), 1);
  EXPECT_FALSE(std::filesystem::exists(root / "fresh" / "prefs.sqlite.backup-1")) << "an empty save needs no backup";
}

// Feeds the import one broken file after another over the same game. Each case must exit with 2,
// name its problem, say that nothing was changed and leave the stored values as they were, so no
// case can spoil the next.
TEST_F(SaveTransfer, ABadImportFileChangesNothingAndSaysWhy) {
  MakeGame(root / "game");
  const auto before = ValuesIn(root / "game");
  // The head of a valid file without its braces: each case closes the object itself, so that it
  // has just the one fault it is named for.
  const std::string good = R"("format": "gym-save", "version": 1)";
  // A world index to go with the bad value, so that a missing CurrentWorldIndex is not what the
  // import complains about.
  const std::string world = R"("CurrentWorldIndex": {"int": 2})";
  struct Case {
    const char* name;
    std::string text;
    const char* mentions;
  };
  // The numbers lie just outside their kinds: 4294967296 is 2^32, which would become 0 if cut to
  // 32 bits, and 1e39 is above the largest float of about 3.4e38.
  const Case cases[] = {
      {"not json", "{\"format\": ", "not valid JSON"},
      {"a list", "[1, 2]", "not a JSON object"},
      {"another format", R"({"format": "notes", "version": 1, "values": {}})", "not a saved game"},
      {"a newer version", R"({"format": "gym-save", "version": 2, "values": {}})", "version 2"},
      {"no values", "{" + good + "}", "\"values\""},
      {"no world", "{" + good + R"(, "values": {"Gem": {"int": 5}}})", "CurrentWorldIndex"},
      {"world 7", "{" + good + R"(, "values": {"CurrentWorldIndex": {"int": 7}}})", "CurrentWorldIndex"},
      {"int too large", "{" + good + ", \"values\": {" + world + R"(, "Gem": {"int": 4294967296}}})", "\"Gem\""},
      {"int with a fraction", "{" + good + ", \"values\": {" + world + R"(, "Gem": {"int": 1.5}}})", "\"Gem\""},
      {"float beyond 32 bits", "{" + good + ", \"values\": {" + world + R"(, "Gold1": {"float": 1e39}}})", "\"Gold1\""},
      {"float as text", "{" + good + ", \"values\": {" + world + R"(, "Gold1": {"float": "12"}}})", "\"Gold1\""},
      {"unknown kind", "{" + good + ", \"values\": {" + world + R"(, "Gold1": {"double": 12}}})", "\"Gold1\""},
      {"two kinds", "{" + good + ", \"values\": {" + world + R"(, "Gold1": {"int": 1, "text": "1"}}})", "\"Gold1\""},
      {"bare value", "{" + good + ", \"values\": {" + world + R"(, "Gold1": 12}})", "\"Gold1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (root / "bad.json").string();
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before gym reads it. Truncating clears the text of the case before.
    std::ofstream(file, std::ios::trunc) << c.text;
    GymRun imported = Gym("--import-save " + file + " --data-dir " + (root / "game").string());
    EXPECT_EQ(imported.exitCode, 2) << imported.err;
    EXPECT_NE(imported.err.find(c.mentions), std::string::npos) << imported.err;
    EXPECT_NE(imported.err.find("not changed"), std::string::npos) << imported.err;
    ExpectSameValues(before, ValuesIn(root / "game"));
  }
  // A path with nothing there and a path that is a directory: neither gives any text to parse, and
  // both must be reported as unreadable, not as bad JSON.
  for (const fs::path& file : {root / "missing.json", root}) {
    GymRun imported = Gym("--import-save " + file.string() + " --data-dir " + (root / "game").string());
    EXPECT_EQ(imported.exitCode, 2) << imported.err;
    EXPECT_NE(imported.err.find("cannot be read"), std::string::npos) << imported.err;
  }
  ExpectSameValues(before, ValuesIn(root / "game"));
}

// A failed export exits with 1, where a refused import exits with 2, and it must not leave an
// empty or partial file behind.
TEST_F(SaveTransfer, ExportOfADirectoryWithoutASaveFails) {
  GymRun exported = Gym("--export-save " + (root / "save.json").string() + " --data-dir " + (root / "empty").string());
  EXPECT_EQ(exported.exitCode, 1);
  EXPECT_NE(exported.err.find("no save"), std::string::npos) << exported.err;
  EXPECT_FALSE(fs::exists(root / "save.json"));
}

// ---- values the game cannot hold ----

// A game played for a quarter of an hour with a few upgrades bought, exported.
nlohmann::json PlayedExport(const fs::path& dataDir, const fs::path& file) {
  // Each click is written as the button's name, an @ and a time, giving arguments such as "--click
  // TicketButton@60".
  std::string clicks;
  for (const char* click : {"TicketButton@60", "EquipmentButton@100", "TicketButton@200", "SpeedButton@300",
                            "EquipmentButton@400", "TicketButton@500", "EquipmentButton@700"})
    clicks += std::string(" --click ") + click;
  // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in void
  // functions. If no file was written, the parse below throws and ends the test.
  EXPECT_EQ(Gym("--headless --seconds 900 --data-dir " + dataDir.string() + clicks).exitCode, 0);
  EXPECT_EQ(Gym("--export-save " + file.string() + " --data-dir " + dataDir.string()).exitCode, 0);
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

void WriteJson(const fs::path& file, const nlohmann::json& document) { std::ofstream(file, std::ios::trunc) << document.dump(1); }

// The file as it is on disk; a missing or empty file gives an empty string.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Sorted, because a directory is listed in no fixed order and the lists from before and after are
// compared element by element.
std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A headless second of play: exit code, standard output (the report) and the log.
struct PlayRun {
  int exitCode;
  std::string report;
  std::string log;
};
// The log is put beside the data directory, as "start-3.log" next to "start-3", so that it does
// not become one of the directory's own files.
PlayRun PlayOneSecond(const fs::path& dataDir) {
  const fs::path logFile = dataDir.string() + ".log";
  const testing_support::GymRun run = testing_support::RunGym(
      "--headless --seconds 1 --report json --data-dir " + dataDir.string(), ("2>" + logFile.string()).c_str());
  return {run.exitCode, run.out, FileBytes(logFile)};
}

// Takes a real export, changes one entry per case and imports it over the game it came from. Here
// the file's bytes and the directory's listing are compared as well as the messages, so even a
// rewrite with equal values would be noticed.
TEST_F(SaveTransfer, AnImportOfAValueTheGameCannotHoldIsRefusedByNameAndTouchesNothing) {
  const nlohmann::json good = PlayedExport(root / "game", root / "good.json");
  const fs::path store = root / "game" / "prefs.sqlite";
  // Taken after the export, so whatever playing and exporting did to the directory is already part
  // of the state to be kept.
  const std::string bytesBefore = FileBytes(store);
  const std::vector<std::string> filesBefore = FileNames(root / "game");
  struct Case {
    const char* key;
    nlohmann::json value;  // null: the key is left out
    const char* mentions;  // the allowed range, as the message says it
  };
  const nlohmann::json oneInt = {{"int", 1}};
  // Many cases sit one step past an end of the range, 0 or 73 for 1 to 72 and 21 for 0 to 20, to
  // catch a limit that is off by one. Others have the wrong kind, a missing key, or a key whose
  // number names no world or customer type.
  const Case cases[] = {
      {"TicketLevel1", {{"int", -1}}, "1 to 72"},
      {"TicketLevel1", {{"int", 73}}, "1 to 72"},
      {"TicketLevel1", {{"int", 100000}}, "1 to 72"},
      {"SpeedLevel2", {{"int", 0}}, "1 to 72"},
      {"EquipmentLevel3", {{"int", 73}}, "1 to 72"},
      {"NewComeFrequencyLevel4", {{"int", 21}}, "1 to 20"},
      {"WaitLineCapacityLevel1", {{"int", 21}}, "1 to 20"},
      {"TotalLevel2", {{"int", 122}}, "1 to 121"},
      {"EnergyDrinkLevel1", {{"int", 21}}, "0 to 20"},
      {"AirConditionLevel3", {{"int", -1}}, "0 to 20"},
      {"BathRoomLevel4", {{"int", 2147483647}}, "0 to 20"},
      {"TicketLevel2", nullptr, "1 to 72"},
      {"TicketLevel1", {{"float", 3.0}}, "an int of 1 to 72"},
      {"Gold1", {{"float", -1.0}}, "0 or more"},
      {"Gold2", {{"float", 1e39}}, "32-bit float"},  // infinite as a float; JSON has no NaN
      {"CurrentTicketCount3", {{"float", -0.5}}, "0 or more"},
      {"ClubPlaySeconds1", {{"float", -1.0}}, "0 or more"},
      {"Gem", {{"int", -1}}, "0 or more"},
      {"CustomerLevel1", {{"int", 0}}, "must be 1"},
      {"CustomerLevel5", {{"int", -1}}, "0 to "},
      {"ManagerLevel", {{"int", 13}}, "0 to 12"},
      {"CurrentWorldIndex", {{"int", 5}}, "1 to 4"},
      {"CurrentWorldIndex", {{"int", 2}}, "open world"},  // world 1 is at total level 1
      {"IsSoundActive", {{"int", 2}}, "0 or 1"},
      {"RemainTime_GemPlus", {{"int", 28801}}, "0 to 28800"},
      {"CheckInDay", {{"int", 8}}, "0 to 7"},
      {"DayOfYear", {{"int", 400}}, "0 to 366"},
      {"OffLineTimeTick", {{"text", "abc"}}, "tick count"},
      {"OffLineTimeTick2", {{"text", "-5"}}, "tick count"},
      {"OfflineTime", {{"text", "x"}}, "offline clock stamp"},
      {"TicketLevel5", oneInt, "world of 1 to 4"},
      {"CustomerLevel12", oneInt, "customer type of 1 to 11"},
      {"PID", oneInt, "a text"},
  };
  const int count = static_cast<int>(std::size(cases));
  // Sized before the jobs start, so each job writes its own element and no element moves while
  // others are being written.
  std::vector<GymRun> runs(static_cast<size_t>(count));
  // The jobs share the data directory, which works only because each import must be refused before
  // it writes. The changed files go into root, where the listing of the game's directory does not
  // see them.
  InParallel(count, [&](int i) {
    nlohmann::json document = good;
    const Case& c = cases[i];
    if (c.value.is_null())
      document["values"].erase(c.key);
    else
      document["values"][c.key] = c.value;
    const fs::path file = root / ("bad-" + std::to_string(i) + ".json");
    WriteJson(file, document);
    runs[static_cast<size_t>(i)] = Gym("--import-save " + file.string() + " --data-dir " + (root / "game").string());
  });
  for (int i = 0; i < count; ++i) {
    const Case& c = cases[i];
    const GymRun& run = runs[static_cast<size_t>(i)];
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(c.key), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("not changed"), std::string::npos) << run.err;
  }
  // Checked once after all the imports: a single one that wrote anything would show here, though
  // not which one it was.
  EXPECT_EQ(FileBytes(store), bytesBefore) << "the save is byte for byte what it was";
  EXPECT_EQ(FileNames(root / "game"), filesBefore) << "no backup, no log, no other file";
}

// Puts one bad value straight into a copy of a played save, past the checks of the import, and
// starts the game on it. The start must succeed, log the repair under the key's name and leave an
// acceptable value in the store.
TEST_F(SaveTransfer, ABadValueInTheStoreIsRepairedAtTheNextStartAndTheLogSaysSo) {
  PlayedExport(root / "game", root / "good.json");
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* key;
    engine::PrefValue bad;
    const char* said;                      // the log line's end
    std::optional<engine::PrefValue> after;  // the store after the second of play; none: it moves
  };
  // Levels go to the nearer end of their range: 100000 becomes 72 and -1 becomes 1. Other values
  // have a fixed fallback: infinite gold becomes 0 and not the largest float, a sound switch of 7
  // becomes 0, and a world that is not open becomes 1. A text that cannot be read is removed.
  const Case cases[] = {
      {"TicketLevel1", 100000, "is 100000; it must be 1 to 72; repaired to 72", 72},
      {"TicketLevel1", -1, "is -1; it must be 1 to 72; repaired to 1", 1},
      {"EquipmentLevel1", 1000, "repaired to 72", 72},
      {"NewComeFrequencyLevel1", 0, "repaired to 1", 1},
      {"WaitLineCapacityLevel1", 99, "repaired to 20", 20},
      {"TotalLevel1", 122, "repaired to 121", 121},
      {"EnergyDrinkLevel1", -1, "repaired to 0", 0},
      {"TicketLevel3", 0, "repaired to 1", 1},  // a world not played now: repaired all the same
      {"Gold1", kNaN, "is NaN; it must be a finite number of 0 or more; repaired to 0", std::nullopt},
      {"Gold1", kInf, "is inf; it must be a finite number of 0 or more; repaired to 0", std::nullopt},
      {"Gold1", -100.0f, "is -100; it must be a finite number of 0 or more; repaired to 0", std::nullopt},
      {"CurrentTicketCount1", kNaN, "repaired to 0", std::nullopt},
      {"Gem", -5, "repaired to 0", 0},
      {"ManagerLevel", 99, "repaired to 12", 12},
      {"CustomerLevel1", 0, "repaired to 1", 1},
      {"CustomerLevel4", -2, "repaired to 0", 0},
      {"CurrentWorldIndex", 3, "open world", 1},
      {"CurrentWorldIndex", 9, "open world", 1},
      {"RemainTime_GemPlus", -1, "repaired to 0", std::nullopt},
      {"IsSoundActive", 7, "repaired to 0", 0},
      {"OffLineTimeTick2", std::string("abc"), "removed", std::nullopt},
  };
  const int count = static_cast<int>(std::size(cases));
  std::vector<PlayRun> runs(static_cast<size_t>(count));
  std::vector<std::map<std::string, engine::PrefValue>> stores(static_cast<size_t>(count));
  InParallel(count, [&](int i) {
    const fs::path dir = root / ("start-" + std::to_string(i));
    // Every case plays on its own copy, since the repair and the second of play both write to the
    // store.
    fs::copy(root / "game", dir, fs::copy_options::recursive);
    {
      // The inner block ends the store's life here, so that this process is done with the file
      // before gym opens it.
      auto store = engine::OpenSqlitePreferencesStore((dir / "prefs.sqlite").string(), {.backupCount = 0});
      std::visit([&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        // Picks the setter by the kind the variant holds. The choice has to be made at compile
        // time: with a plain if, each branch would be compiled for each kind, and a string cannot
        // be passed as an int.
        if constexpr (std::is_same_v<T, int32_t>) store->SetInt(cases[i].key, value);
        else if constexpr (std::is_same_v<T, float>) store->SetFloat(cases[i].key, value);
        else store->SetString(cases[i].key, value);
      }, cases[i].bad);
      store->Flush();
    }
    runs[static_cast<size_t>(i)] = PlayOneSecond(dir);
    stores[static_cast<size_t>(i)] = ValuesIn(dir);
  });
  for (int i = 0; i < count; ++i) {
    const Case& c = cases[i];
    const PlayRun& run = runs[static_cast<size_t>(i)];
    const std::map<std::string, engine::PrefValue>& after = stores[static_cast<size_t>(i)];
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(i));
    EXPECT_EQ(run.exitCode, 0) << run.log;
    // The space at the end closes the key: without it a line about CustomerLevel11 would also
    // match CustomerLevel1.
    const std::string line = std::string("save data: ") + c.key + " ";
    const size_t at = run.log.find(line);
    ASSERT_NE(at, std::string::npos) << run.log;
    // Looks only within the line found, so another key's repair cannot satisfy the case. If the
    // log ends without a line break, the length is larger than what is left and substr stops at
    // the end.
    EXPECT_NE(run.log.substr(at, run.log.find('\n', at) - at).find(c.said), std::string::npos) << run.log;
    if (c.after) {
      ASSERT_TRUE(after.contains(c.key));
      EXPECT_EQ(after.at(c.key), *c.after);
    } else if (const auto it = after.find(c.key); it != after.end()) {
      // Income or spending may have moved the amount since the repair, so a float need only be
      // finite and not negative. A key that is gone is accepted too.
      if (const float* f = std::get_if<float>(&it->second)) {
        EXPECT_TRUE(std::isfinite(*f) && *f >= 0.0f) << *f;
      }
    }
  }
}

// The way the fault was found: a real export, a few hundred deterministic changes of one value
// each, and each imported. The import must refuse it (exit 2) or the game must then play it.
TEST_F(SaveTransfer, EveryMutatedExportIsRefusedOrPlays) {
  const nlohmann::json good = PlayedExport(root / "game", root / "good.json");
  // Marks a mutation that removes the key. Real entries are objects, so none can equal this
  // string.
  const nlohmann::json deleted = "(deleted)";
  std::vector<std::pair<std::string, nlohmann::json>> mutations;  // key, new entry (or deleted)
  // The fixed seed gives the same changes on each run, and the standard fixes the generator's
  // numbers; taking % of them, not a library distribution, keeps the picks the same on every
  // platform.
  std::mt19937 random(20270102);
  for (const auto& [key, entry] : good["values"].items()) {
    std::vector<nlohmann::json> choices;
    if (entry.contains("int")) {
      // Held in 64 bits so that v + 1 cannot overflow when v is the largest 32-bit int. Of the
      // numbers below, 21, 73 and 122 are one past the level limits of 20, 72 and 121.
      const int64_t v = entry["int"];
      for (int64_t n : {v - 1, v + 1, int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{21}, int64_t{73}, int64_t{122},
                        int64_t{100000}, int64_t{2147483647}, int64_t{-2147483647 - 1}})
        choices.push_back({{"int", n}});
      choices.push_back({{"float", static_cast<double>(v) + 0.5}});
      choices.push_back({{"text", std::to_string(v)}});
    } else if (entry.contains("float")) {
      const double v = entry["float"];
      for (double x : {-1.0, 0.0, -v, v * 2, 1e38, -1e38, 3.4028234663852886e38, 1e-45})
        choices.push_back({{"float", x}});
      choices.push_back({{"int", static_cast<int64_t>(v)}});
      choices.push_back({{"text", "1"}});
    } else {
      // For texts: empty, no number, negative, both ends of the 64-bit range, a number beyond it,
      // and the real text made ten times larger or cut in half.
      const std::string v = entry["text"];
      for (const std::string& t : {std::string(), std::string("abc"), std::string("-1"), std::string("0"),
                                   std::string("99999999999999999999"), std::string("9223372036854775807"),
                                   std::string("-9223372036854775808"), v + "0", v.substr(0, v.size() / 2)})
        choices.push_back({{"text", t}});
      choices.push_back({{"int", 5}});
    }
    choices.push_back(deleted);
    // Four picks per key, independent of each other, so the same change can come up twice.
    for (int pick = 0; pick < 4; ++pick) mutations.emplace_back(key, choices[random() % choices.size()]);
  }
  // Keys the export does not have: a world or customer type that does not exist, a number with a
  // leading zero, and a name the game does not know.
  for (const char* stray : {"TicketLevel5", "CustomerLevel12", "OffLineTimeTick0", "TicketLevel01", "SomeNewerKey"})
    mutations.emplace_back(stray, nlohmann::json{{"int", 1}});

  enum class Outcome { Refused, Played, Crashed };
  const int count = static_cast<int>(mutations.size());
  std::vector<Outcome> outcomes(static_cast<size_t>(count));
  std::vector<std::string> crashes(static_cast<size_t>(count));
  InParallel(count, [&](int i) {
    const auto& [key, entry] = mutations[static_cast<size_t>(i)];
    nlohmann::json document = good;
    if (entry == deleted)
      document["values"].erase(key);
    else
      document["values"][key] = entry;
    const fs::path file = root / ("m-" + std::to_string(i) + ".json");
    // Each import goes into a directory of its own that does not exist yet, so an accepted one is
    // played without traces of the others.
    const fs::path dir = root / ("m-" + std::to_string(i));
    WriteJson(file, document);
    const GymRun imported = Gym("--import-save " + file.string() + " --data-dir " + dir.string());
    // Starts as the failure: an exit code other than 0 or 2, including -1, leaves it so, and an
    // accepted import must still earn Played by a start that exits with 0.
    Outcome outcome = Outcome::Crashed;
    std::string why = "import exited " + std::to_string(imported.exitCode) + ": " + imported.err;
    if (imported.exitCode == 2) {
      outcome = Outcome::Refused;
    } else if (imported.exitCode == 0) {
      const PlayRun played = PlayOneSecond(dir);
      outcome = played.exitCode == 0 ? Outcome::Played : Outcome::Crashed;
      why = "the start exited " + std::to_string(played.exitCode) + ": " + played.log.substr(0, 2000);
    }
    outcomes[static_cast<size_t>(i)] = outcome;
    if (outcome == Outcome::Crashed) crashes[static_cast<size_t>(i)] = key + " = " + entry.dump() + ": " + why;
    std::error_code ec;
    // Clears up at once, as hundreds of saves would otherwise pile up until TearDown. The error
    // code keeps a failed removal from throwing inside the job.
    fs::remove_all(dir, ec);
    fs::remove(file, ec);
  });
  const auto tally = [&](Outcome o) { return std::count(outcomes.begin(), outcomes.end(), o); };
  std::cout << "mutations tried " << count << ", refused " << tally(Outcome::Refused) << ", accepted and played "
            << tally(Outcome::Played) << ", crashes " << tally(Outcome::Crashed) << "\n";
  for (const std::string& crash : crashes)
    if (!crash.empty()) ADD_FAILURE() << crash;
  // Both outcomes must occur: an import that refused everything, or one that took everything and
  // happened to play, would otherwise pass.
  EXPECT_GT(tally(Outcome::Refused), 0);
  EXPECT_GT(tally(Outcome::Played), 0);
}

}  // namespace
