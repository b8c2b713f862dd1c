/*
 * Drives a term table through loading, lookup and formatting, and checks the numbered-placeholder
 * substitution on its own. The fixture gives each test a fresh table and a temporary directory,
 * and JSON files written there are handed to Load by path. A term that is not in the table comes
 * back as its own text, and a load that fails must name the file and the problem while leaving the
 * earlier terms in place. Log output is read through a recorder that has to exist before the
 * lookups it is to see.
 */
#include "engine/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class LocalizationTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's directory.
  LocalizationTest() : dir(fs::temp_directory_path() / ("gym_l10n_test_" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~LocalizationTest() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    fs::path path = dir / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller hands the path to Load.
    std::ofstream(path) << text;
    return path.string();
  }

  fs::path dir;
  Localization localization;
};

TEST_F(LocalizationTest, LoadsTermsFromAJsonObject) {
  std::string error;
  ASSERT_TRUE(localization.Load(
      Write("en.json", R"({"Lv": "Lv.", "ManagerDescription": "Earns {0} every {1}", "Shop": "Shop"})"), &error))
      << error;
  EXPECT_EQ(localization.language(), "en");
  EXPECT_EQ(localization.Get("Lv"), "Lv.");
  EXPECT_EQ(localization.Format("ManagerDescription", {"1.5K", "1 h 10 min"}), "Earns 1.5K every 1 h 10 min");
  EXPECT_TRUE(localization.Has("Shop"));
  EXPECT_FALSE(localization.Has("shop"));  // terms are case-sensitive
}

TEST_F(LocalizationTest, MissingTermShowsTheTermAndIsLoggedOnce) {
  log::Recorder recorder;
  EXPECT_EQ(localization.Get("AD is not available"), "AD is not available");
  EXPECT_EQ(localization.Get("AD is not available"), "AD is not available");
  EXPECT_EQ(localization.Format("{0} gold", {"12"}), "12 gold");  // the term itself as the format
  auto records = recorder.records();
  // Three lookups give two records: the repeated Get adds nothing, while the Format of another
  // unknown term adds its own.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].level, log::Level::Warn);
  EXPECT_TRUE(recorder.Contains("AD is not available"));
  EXPECT_TRUE(recorder.Contains("{0} gold"));
}

TEST_F(LocalizationTest, BadFilesAreRejectedByNameAndKeepTheOldTable) {
  localization.Set("Lv", "Lv.");
  struct Case {
    const char* file;
    const char* contents;  // nullptr: the file does not exist
    const char* mentions;
  } cases[] = {
      {"absent.json", nullptr, "absent.json: cannot be read"},
      {"broken.json", R"({"Lv": "Lv.",)", "broken.json: is not valid JSON"},
      {"list.json", R"(["Lv"])", "list.json: expected an object"},
      {"number.json", R"({"Lv": "Lv.", "MaxLevel": 5})", "number.json: term \"MaxLevel\": expected a text"},
  };
  // One table serves all the cases, so the term set above has to outlive four failed loads in a
  // row.
  for (const Case& c : cases) {
    std::string path = c.contents ? Write(c.file, c.contents) : (dir / c.file).string();
    std::string error;
    EXPECT_FALSE(localization.Load(path, &error)) << c.file;
    // The error is matched by its beginning or middle, not in full, which leaves room for a
    // parser's own details after the fixed words.
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(localization.Get("Lv"), "Lv.");
  }
}

TEST(FormatTextTest, ReplacesNumberedPlaceholders) {
  struct Case {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {"{0} / {1}", {"3", "10"}, "3 / 10"},
      {"{1} before {0}", {"a", "b"}, "b before a"},
      {"{0}{0}", {"x"}, "xx"},
      {"{0} and {2}", {"a", "b"}, "a and {2}"},       // no argument: left as written
      {"{}, {x}, {-1}, {", {"a"}, "{}, {x}, {-1}, {"},
      {"{0}", {"{1}"}, "{1}"},                        // arguments are not expanded again
      {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      {"héllo {0} ✓", {"wörld"}, "héllo wörld ✓"},
      {"no placeholders", {}, "no placeholders"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.pattern, c.args), c.expected) << c.pattern;
}

}  // namespace
}  // namespace engine
