// gym --export-save and --import-save: a save moves between data directories bit for bit, and
// a file that is not a good export changes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs_store.h"

namespace {

namespace fs = std::filesystem;

// What one run of the binary leaves behind: its exit code, or -1 when it did not exit normally (a
// signal, for instance), and what it wrote to stderr.
struct GymRun {
  int exitCode;
  std::string err;
};

// The order of the redirections matters: stderr is first pointed at the pipe, then stdout alone is
// discarded. The other way round both would be discarded and err would stay empty. The shell
// splits the arguments, so paths passed in must hold no spaces.
GymRun Gym(const std::string& arguments) {
  const std::string command = std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym " + arguments + " 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string err;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) err.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

// The map is returned by value and outlives the store, which is a temporary of this one statement.
std::map<std::string, engine::PrefValue> ValuesIn(const fs::path& dataDir) {
  return engine::OpenSqlitePreferencesStore((dataDir / "prefs.sqlite").string(), {.backupCount = 0})->AllValues();
}

// Equal with floats compared bit for bit (-0 and 0 differ).
void ExpectSameValues(const std::map<std::string, engine::PrefValue>& a,
                      const std::map<std::string, engine::PrefValue>& b) {
  // Equal sizes, together with every key of a being found in b, mean that the two key sets are the
  // same.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [key, value] : a) {
    auto it = b.find(key);
    ASSERT_NE(it, b.end()) << key;
    // The same kind is required, so an int 1 does not pass for a float 1, and the std::get below
    // cannot throw.
    ASSERT_EQ(value.index(), it->second.index()) << key;
    if (const float* f = std::get_if<float>(&value)) {
      EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(std::get<float>(it->second))) << key;
    } else {
      EXPECT_EQ(value, it->second) << key;
    }
  }
}

// Each test works under a root named after itself, emptied before and removed after, so tests do
// not see each other's saves.
class SaveTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("gym-save-transfer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // A played game whose four worlds hold values that are easy to get slightly wrong.
  void MakeGame(const fs::path& dataDir) {
    // The real game writes the save first; the values below are then set on top of it.
    ASSERT_EQ(Gym("--headless --seconds 1 --data-dir " + dataDir.string()).exitCode, 0);
    auto store = engine::OpenSqlitePreferencesStore((dataDir / "prefs.sqlite").string());
    // 0.1 has no exact binary form, 16777217 is 2^24 + 1 and is stored as 16777216, then come the
    // largest finite float and the smallest subnormal one.
    const float golds[] = {0.1f, 16777217.0f, 3.4028235e38f, 1e-45f};
    for (int w = 1; w <= 4; ++w) {
      const std::string n = std::to_string(w);
      // Seven times the world plus the key's length: TicketLevel has 11 letters, so world 2 gets
      // 25 and world 4 gets 39. The same key differs in every world, which shows up worlds that
      // were mixed up.
      for (const char* key : {"TicketLevel", "SpeedLevel", "EquipmentLevel", "NewComeFrequencyLevel",
                              "WaitLineCapacityLevel", "TotalLevel", "EnergyDrinkLevel", "AirConditionLevel",
                              "BathRoomLevel"})
        store->SetInt(key + n, 7 * w + static_cast<int>(std::string(key).size()));
      store->SetFloat("Gold" + n, golds[w - 1]);
      store->SetFloat("CurrentTicketCount" + n, w == 2 ? -0.0f : 1.0f / 3.0f * static_cast<float>(w));
      // Nineteen digits kept as text, more than a double can hold in general.
      store->SetString("OffLineTimeTick" + n, "63848197445" + n + "0000000");
    }
    store->SetInt("CurrentWorldIndex", 3);
    store->SetInt("Gem", std::numeric_limits<int32_t>::max());
    store->SetInt("EventLimitPlayerLv1", std::numeric_limits<int32_t>::min());
    // Non-ASCII letters, quotes, a backslash and a newline all have to survive JSON escaping.
    store->SetString("PID", "玩家 \"quoted\" \\ back\nslash");
    ASSERT_TRUE(store->Flush());
  }

  fs::path root;
};

TEST_F(SaveTransfer, ExportThenImportGivesBackEveryValueOfEveryWorld) {
  MakeGame(root / "from");
  const std::string file = (root / "save.json").string();
  GymRun exported = Gym("--export-save " + file + " --data-dir " + (root / "from").string());
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  std::ifstream in(file);
  const nlohmann::json document = nlohmann::json::parse(in);
  EXPECT_EQ(document["format"], "gym-save");
  EXPECT_EQ(document["version"], 1);
  // Each value is an object whose single key names its kind, here {"int": 39}.
  EXPECT_EQ(document["values"]["TicketLevel4"].begin().key(), "int");

  // Into a fresh directory, and over another game's save.
  MakeGame(root / "other");
  {
    auto store = engine::OpenSqlitePreferencesStore((root / "other" / "prefs.sqlite").string());
    // An import replaces the save instead of merging into it: if this key survived, the size check
    // in ExpectSameValues would fail.
    store->SetInt("OnlyInTheOtherGame", 1);
    ASSERT_TRUE(store->Flush());
  }
  // Nothing has created "fresh" yet, so the import has to make that directory itself.
  for (const char* target : {"fresh", "other"}) {
    SCOPED_TRACE(target);
    GymRun imported = Gym("--import-save " + file + " --data-dir " + (root / target).string());
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    ExpectSameValues(ValuesIn(root / "from"), ValuesIn(root / target));
  }
}

TEST_F(SaveTransfer, ABadImportFileChangesNothingAndSaysWhy) {
  MakeGame(root / "game");
  const auto before = ValuesIn(root / "game");
  // The fragments good and world are valid parts, so each case that uses them carries one fault,
  // and the message must be about that fault.
  const std::string good = R"("format": "gym-save", "version": 1)";
  const std::string world = R"("CurrentWorldIndex": {"int": 2})";
  struct Case {
    const char* name;
    std::string text;
    const char* mentions;
  };
  // 4294967296 is 2^32, which would wrap to 0 if cut to 32 bits; 1e39 lies above the largest
  // float, about 3.4e38.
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
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before gym reads it.
    std::ofstream(file, std::ios::trunc) << c.text;
    GymRun imported = Gym("--import-save " + file + " --data-dir " + (root / "game").string());
    EXPECT_EQ(imported.exitCode, 2) << imported.err;
    EXPECT_NE(imported.err.find(c.mentions), std::string::npos) << imported.err;
    EXPECT_NE(imported.err.find("not changed"), std::string::npos) << imported.err;
    ExpectSameValues(before, ValuesIn(root / "game"));
  }
  // A path that does not exist, and a directory in place of a file.
  for (const fs::path& file : {root / "missing.json", root}) {
    GymRun imported = Gym("--import-save " + file.string() + " --data-dir " + (root / "game").string());
    EXPECT_EQ(imported.exitCode, 2) << imported.err;
    EXPECT_NE(imported.err.find("cannot be read"), std::string::npos) << imported.err;
  }
  ExpectSameValues(before, ValuesIn(root / "game"));
}

// Exit code 1 here, against 2 for a bad import file, and no output file may be left behind.
TEST_F(SaveTransfer, ExportOfADirectoryWithoutASaveFails) {
  GymRun exported = Gym("--export-save " + (root / "save.json").string() + " --data-dir " + (root / "empty").string());
  EXPECT_EQ(exported.exitCode, 1);
  EXPECT_NE(exported.err.find("no save"), std::string::npos) << exported.err;
  EXPECT_FALSE(fs::exists(root / "save.json"));
}

}  // namespace
