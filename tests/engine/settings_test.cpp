// The settings table, the settings file, command-line overrides and the masked description.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/log.h"
#include "engine/settings.h"

namespace {

// Pins down how engine::Settings takes values in and gives them back. Text arrives through
// LoadFile, Override or Set, and is then read with Get and the typed getters, judged by Validate
// or printed by Describe. Several tests walk the rows of SettingDefaults() instead of naming keys,
// so a new row is covered as soon as it is declared. The case loops over LoadFile, Override and
// Validate build a fresh Settings for each case, so an earlier value cannot sway a later result.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Takes the flag from the table, so marking a row secret also switches on the mask check in
// EveryValueMustReadAsItsKind. A key without a row counts as not secret.
bool IsSecret(std::string_view key) {
  for (const engine::SettingDefault& row : engine::SettingDefaults())
    if (key == row.key) return row.secret;
  return false;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files. Tests
    // within one process reuse the same name one after another, which works because TearDown
    // removes the directory each time.
    dir_ = std::filesystem::temp_directory_path() / ("gym_settings_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Returns the full path because the tests both load the file and look for that path in the error
  // text.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(path) << text;
    return path;
  }

  std::filesystem::path dir_;
};

TEST(SettingsTable, KeysAreUniqueAndDocumented) {
  std::set<std::string> seen;
  for (const engine::SettingDefault& row : engine::SettingDefaults()) {
    // insert().second is false when the key was already in the set, which is how a duplicate row
    // shows up.
    EXPECT_TRUE(seen.insert(row.key).second) << "declared twice: " << row.key;
    EXPECT_NE(std::string(row.doc), "") << row.key;
  }
  // The server-link rows come after the engine's, all of them.
  const auto& net = engine::NetSettingDefaults();
  // Must stop the test here: the sizes are unsigned, so with fewer rows than net rows the
  // subtraction below would wrap to a huge offset.
  ASSERT_GE(engine::SettingDefaults().size(), net.size());
  // With 30 rows in all and 12 of them net rows, the offset is 18, and rows 18 to 29 must match
  // net rows 0 to 11 in order.
  const size_t offset = engine::SettingDefaults().size() - net.size();
  for (size_t i = 0; i < net.size(); ++i) EXPECT_STREQ(engine::SettingDefaults()[offset + i].key, net[i].key);
}

TEST(SettingsTable, DocsHoldTheCurrentTable) {
  const std::string path = std::string(GYM_SOURCE_DIR) + "/docs/settings.md";
  // The newline belongs to the opening marker, so the compared text starts on the line after it.
  // The closing marker has none, so the generated table has to bring its own final line break.
  const std::string begin = "<!-- begin settings table (generated) -->\n";
  const std::string end = "<!-- end settings table (generated) -->";
  std::string docs = ReadFile(path);
  const size_t from = docs.find(begin);
  const size_t to = docs.find(end);
  // Both positions are used in unsigned arithmetic below, so a missing or swapped marker has to
  // end the test before substr.
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << path << " lost its table markers";
  const std::string expected = engine::SettingsReferenceTable();
  // Takes just the text between the markers. With the 42-character opening marker at 100 and the
  // closing one at 500, it starts at 142 and runs for 358 characters.
  const std::string actual = docs.substr(from + begin.size(), to - from - begin.size());
  // Only the variable's presence counts, not its value. Without it a stale table fails the
  // comparison below and the document is left untouched.
  if (actual != expected && std::getenv("GYM_UPDATE_SETTINGS_DOC") != nullptr) {
    // Swaps only the generated part, so prose around the markers survives a regeneration. The test
    // then passes without comparing again.
    docs.replace(from + begin.size(), actual.size(), expected);
    std::ofstream(path) << docs;
    return;
  }
  EXPECT_EQ(actual, expected) << path << " is out of date: run the engine tests with GYM_UPDATE_SETTINGS_DOC=1";
}

TEST_F(SettingsFile, LoadsScalarsOfAnyJsonType) {
  engine::Settings settings;
  std::string error;
  const std::string path = Write("ok.json", R"({"http.connect_timeout_s": 4, "http.total_timeout_s": "12",
                                              "app.version": "2.0.1", "log.level": "debug",
                                              "headless.network_wait_s": 2.5})");
  ASSERT_TRUE(settings.LoadFile(path, &error)) << error;
  EXPECT_EQ(settings.GetInt("http.connect_timeout_s"), 4);
  // The file gives this value as a JSON string and the connect timeout as a JSON number; both must
  // read as integers.
  EXPECT_EQ(settings.GetInt("http.total_timeout_s"), 12);
  EXPECT_EQ(settings.Get("app.version"), "2.0.1");
  EXPECT_EQ(settings.Get("log.level"), "debug");
  EXPECT_DOUBLE_EQ(settings.GetDouble("headless.network_wait_s"), 2.5);
  EXPECT_EQ(settings.Get("app.id"), "com.gym.idle");  // untouched keys keep their defaults
}

// The first three files put a valid app.version ahead of the bad entry. Reading 1.0.0 afterwards
// shows that a file is applied whole or not at all, so entries read before the fault must not
// stick.
TEST_F(SettingsFile, BadFilesNameTheFileAndKeyAndChangeNothing) {
  struct Case {
    const char* name;
    const char* text;
    const char* mentions;  // besides the path
  };
  const Case cases[] = {
      {"unknown.json", R"({"app.version": "9", "server.nowhere": 1})", "server.nowhere"},
      {"nested.json", R"({"app.version": "9", "http.total_timeout_s": {"s": 1}})", "http.total_timeout_s"},
      {"null.json", R"({"app.version": "9", "log.level": null})", "log.level"},
      {"list.json", R"(["app.version"])", "object"},
      {"broken.json", R"({"app.version": )", "JSON"},
  };
  for (const Case& c : cases) {
    engine::Settings settings;
    std::string error;
    const std::string path = Write(c.name, c.text);
    EXPECT_FALSE(settings.LoadFile(path, &error)) << c.name;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(settings.Get("app.version"), "1.0.0") << c.name;
  }
  engine::Settings settings;
  std::string error;
  // This path is never written, so the load fails on opening the file rather than on its contents.
  const std::string missing = (dir_ / "missing.json").string();
  EXPECT_FALSE(settings.LoadFile(missing, &error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;
}

// The text splits at the first equals sign: the page prefix case has another one inside its value
// and must keep it. An empty value is accepted, but a missing equals sign or an unknown key is
// refused and leaves the default in place.
TEST(SettingsOverride, KeyEqualsValue) {
  struct Case {
    const char* assignment;
    bool ok;
    const char* key;
    const char* value;  // expected value of key afterwards
  };
  const Case cases[] = {
      {"app.version=3.1", true, "app.version", "3.1"},
      {"store.page_prefix=https://store.example/app?id=", true, "store.page_prefix", "https://store.example/app?id="},
      {"app.version=", true, "app.version", ""},
      {"app.version", false, "app.version", "1.0.0"},
      {"app.versio=3", false, "app.version", "1.0.0"},
      {"=3", false, "app.version", "1.0.0"},
  };
  for (const Case& c : cases) {
    engine::Settings settings;
    std::string error;
    EXPECT_EQ(settings.Override(c.assignment, &error), c.ok) << c.assignment;
    EXPECT_EQ(settings.Get(c.key), c.value) << c.assignment;
    if (!c.ok) {
      const std::string assignment = c.assignment;
      // The message has to quote the key as typed. For "app.versio=3" that is "app.versio"; for
      // "app.version", find gives npos and substr keeps the whole text.
      EXPECT_NE(error.find(assignment.substr(0, assignment.find('='))), std::string::npos) << error;
    }
  }
}

TEST(SettingsOverride, SecretKeysAreRefusedWithAPointerToTheFile) {
  for (const engine::SettingDefault& row : engine::SettingDefaults()) {
    if (!row.secret) continue;
    engine::Settings settings;
    std::string error;
    EXPECT_FALSE(settings.Override(std::string(row.key) + "=hunter2", &error)) << row.key;
    EXPECT_EQ(settings.Get(row.key), row.value) << row.key;
    EXPECT_NE(error.find("settings file"), std::string::npos) << error;
    // The refusal may name the key but must not echo the value that was typed.
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
  }
}

// Limits differ by key: http.total_timeout_s refuses 0 and accepts 3600, while
// headless.network_wait_s accepts 0. Named values go by spelling, so a frame rate of "60.0" fails
// although it equals 60. In a latency range "2-2" passes and "3-1" fails, because the low end may
// equal the high end but not exceed it.
TEST(SettingsValidate, EveryValueMustReadAsItsKind) {
  // Validate has to cope with a null error pointer, for callers that want only the verdict.
  EXPECT_TRUE(engine::Settings().Validate(nullptr)) << "the defaults";
  struct Case {
    const char* key;
    const char* value;
    bool ok;
  };
  const Case cases[] = {
      {"server.connect", "true", true},          {"server.connect", "0", true},
      {"server.connect", "yes", false},          {"headless.viewer_free", "", false},
      {"http.total_timeout_s", "2.5", true},     {"http.total_timeout_s", "3600", true},
      {"http.total_timeout_s", "0", false},      {"http.total_timeout_s", "-1", false},
      {"http.total_timeout_s", "1e300", false},  {"http.connect_timeout_s", "nan", false},
      {"http.connect_timeout_s", "inf", false},  {"http.connect_timeout_s", "3600.5", false},
      {"headless.network_wait_s", "0", true},    {"headless.network_wait_s", "soon", false},
      {"app.version", "anything at all", true},
      {"window.frame_rate", "30", true},         {"window.frame_rate", "60", true},
      {"window.frame_rate", "45", false},        {"window.frame_rate", "60.0", false},
      {"window.idle_after_s", "0", true},        {"window.idle_after_s", "-5", false},
      // fill rates and load times of the simulated ads
      {"ads.direct.banner.fill", "0", true},     {"ads.direct.banner.fill", "1", true},
      {"ads.direct.banner.fill", "1.01", false}, {"ads.direct.banner.fill", "-0.1", false},
      {"ads.direct.banner.fill", "nan", false},  {"ads.direct.banner.fill", "", false},
      {"ads.direct.native.latency_s", "0.5-2", true},  {"ads.direct.native.latency_s", "3", true},
      {"ads.direct.native.latency_s", "0-3600", true}, {"ads.direct.native.latency_s", "2-2", true},
      {"ads.direct.native.latency_s", "3-1", false},   {"ads.direct.native.latency_s", "1-", false},
      {"ads.direct.native.latency_s", "-1", false},    {"ads.direct.native.latency_s", "1-3601", false},
      {"ads.direct.native.latency_s", "nan-1", false}, {"ads.direct.native.latency_s", "1-2-3", false},
      {"ads.rewarded_length_s", "0", true},      {"ads.rewarded_length_s", "-1", false},
      // named values
      {"ads.viewer", "close", true},             {"ads.viewer", "Close", false},
      {"ads.viewer", "", false},                 {"checkin.day_source", "service", true},
      {"checkin.day_source", "moon", false},     {"device.locale", "ja-JP", true},
      {"device.locale", "ja", false},
      // addresses
      {"server.url", "https://example.test/", true},    {"server.url", "http://127.0.0.1:8080/", true},
      {"server.url", "not a url", false},               {"server.url", "http://", false},
      {"server.url", "http:///path", false},            {"server.url", "http://a b/", false},
      {"server.url", "ftp://example.test/", false},     {"server.url", "", false},
      {"time_service.url", "http://127.0.0.1:8080", true}, {"server.time_page_url", "http://x/\t", false},
      // secret keys, from the settings file
      {"server.des_iv", "3C915E07B268D41F", true},  {"server.des_iv", "3c915e07b268d41f", false},
      {"server.des_iv", "3C915E07B268D4", false},    {"server.des_iv", "3C915E07B268D41FAA", false},
      {"server.message_key", "any ASCII", true},     {"server.message_key", "", false},
      {"server.message_key", "cl\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    engine::Settings settings;
    // Set stores the text without judging it; a bad value is reported only once Validate runs.
    settings.Set(c.key, c.value);
    std::string error;
    EXPECT_EQ(settings.Validate(&error), c.ok) << c.key << " = " << c.value;
    if (!c.ok) {
      EXPECT_NE(error.find(c.key), std::string::npos) << error;
      EXPECT_LT(error.size(), 120u) << "a message a person can read: " << error;
      if (IsSecret(c.key)) {
        EXPECT_NE(error.find(" = *** "), std::string::npos) << "a secret is never shown: " << error;
      }
    }
  }
}

// Compares whole messages, so rewording one in the engine means changing it here too. The des_iv
// case also fixes that the mask stands where the quoted value would.
TEST(SettingsValidate, TheMessageSaysWhatIsAllowed) {
  struct Case {
    const char* key;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"checkin.day_source", "moon", "setting checkin.day_source = \"moon\" must be service, device or auto"},
      {"window.frame_rate", "45", "setting window.frame_rate = \"45\" must be 60 or 30"},
      {"ads.mediation.rewarded.fill", "2", "setting ads.mediation.rewarded.fill = \"2\" must be a number from 0 to 1"},
      {"ads.direct.rewarded.latency_s", "4-1",
       "setting ads.direct.rewarded.latency_s = \"4-1\" must be SECONDS or MIN-MAX seconds, each from 0 up to 3600, "
       "MIN <= MAX"},
      {"server.des_iv", "xyz", "setting server.des_iv = *** must be 16 upper-case hex digits"},
  };
  for (const Case& c : cases) {
    engine::Settings settings;
    settings.Set(c.key, c.value);
    std::string error;
    EXPECT_FALSE(settings.Validate(&error)) << c.key;
    EXPECT_EQ(error, c.message);
  }
}

TEST(SettingsValidate, SecondsRangesReadAsTheirEnds) {
  struct Case {
    const char* text;
    double low, high;
  };
  // Only the first element spells out Case: that lets the compiler deduce the list's type, and the
  // bare braces after it convert. A single number such as "3" yields equal ends, and "1e1-2e1"
  // shows that exponents are read on both sides of the dash.
  for (const Case& c : {Case{"0.5-1.5", 0.5, 1.5}, {"3", 3.0, 3.0}, {"0", 0.0, 0.0}, {"1e1-2e1", 10.0, 20.0}}) {
    const auto range = engine::ReadSecondsRange(c.text);
    // Ends the test before an empty optional would be dereferenced.
    ASSERT_TRUE(range.has_value()) << c.text;
    EXPECT_EQ(range->first, c.low) << c.text;
    EXPECT_EQ(range->second, c.high) << c.text;
  }
}

TEST(SettingsValues, TypedReadsFallBackToTheDefaultWithAnError) {
  // Has to exist before the reads below, since it is what the logged error is looked up in.
  engine::log::Recorder recorder;
  engine::Settings settings;
  settings.Set("http.connect_timeout_s", "ten");
  EXPECT_EQ(settings.GetInt("http.connect_timeout_s"), 10);
  EXPECT_TRUE(recorder.Contains("http.connect_timeout_s"));
  // A number followed by other text is refused as a whole, not read as 7.
  settings.Set("http.connect_timeout_s", "7x");
  EXPECT_EQ(settings.GetInt("http.connect_timeout_s"), 10);
  // Too large for a 32-bit int, so the default comes back instead of a wrapped or clamped number.
  settings.Set("http.connect_timeout_s", "99999999999");
  EXPECT_EQ(settings.GetInt("http.connect_timeout_s"), 10);
  settings.Set("http.total_timeout_s", "-3");
  // GetInt checks only that the text is an integer. The range is Validate's business, which
  // refuses negative values for this key.
  EXPECT_EQ(settings.GetInt("http.total_timeout_s"), -3);

  struct BoolCase {
    const char* text;
    bool value;
  };
  for (const BoolCase& c : {BoolCase{"true", true}, {"1", true}, {"false", false}, {"0", false}, {"yes", false}}) {
    settings.Set("app.version", c.text);  // no boolean row yet; any row reads the same way
    EXPECT_EQ(settings.GetBool("app.version"), c.value) << c.text;
  }
}

TEST(SettingsDescribe, ListsEveryKeyAndMasksSecrets) {
  engine::Settings settings;
  for (const engine::SettingDefault& row : engine::SettingDefaults()) {
    // Building the value from the key makes it differ per row, so a match in the description can
    // only come from that row's own value.
    settings.Set(row.key, std::string("value-of-") + row.key);
  }
  const std::string description = settings.Describe();
  for (const engine::SettingDefault& row : engine::SettingDefaults()) {
    const std::string value = std::string("value-of-") + row.key;
    if (row.secret) {
      EXPECT_EQ(description.find(value), std::string::npos) << row.key;
      // The newline in the searched text proves that nothing follows the mask on its line, not
      // even part of the value.
      EXPECT_NE(description.find(std::string(row.key) + " = ***\n"), std::string::npos) << row.key;
    } else {
      EXPECT_NE(description.find(std::string(row.key) + " = " + value + "\n"), std::string::npos) << row.key;
    }
  }
}

TEST(SettingsDescribe, SecretsStayOutOfTheLogWhenTheyDoNotRead) {
  engine::log::Recorder recorder;
  engine::Settings settings;
  for (const engine::SettingDefault& row : engine::SettingDefaults()) {
    if (!row.secret) continue;
    settings.Set(row.key, "hunter2-not-a-number");
    // The result is ignored on purpose: the text is no number, so this read takes the error path,
    // and what that path logs is checked below.
    settings.GetInt(row.key);
  }
  EXPECT_FALSE(recorder.Contains("hunter2"));
}

}  // namespace
