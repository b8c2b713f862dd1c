// The headless command line as scripts use it: the report of a new game, a second run that
// continues the save, and clear errors with exit code 2 that leave the save alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/simulated_ad_sdks.h"
#include "app/host/command_line.h"
#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "net/date_time_forms.h"
#include "rewards/check_in_rules.h"
#include "support/in_parallel.h"
#include "support/gym_process.h"

namespace {

using testing_support::RunGym;
using RunResult = testing_support::GymRun;

// Runs the gym program as a child process and checks what a script would see: the exit code, the
// JSON report, the error text and the files left on disk. Tests on the HeadlessCli fixture get a
// scratch directory named after the test, and their runs pass state to each other only through the
// save in it. The HeadlessCliErrors tests need no directory: they call the command-line parser or
// the settings tables in process, which is quicker than a process per case. The largest test
// builds a table of bad invocations, expands it into jobs on separate data directories, runs them
// side by side and then checks each result.
class HeadlessCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so two different tests of this fixture can run at the
    // same time without sharing a save.
    dir = std::filesystem::temp_directory_path() /
          ("gym-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since an old save would turn a new
    // game into a continued one. A missing directory is no error here.
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // SetUp leaves this path nonexistent. The first gym run, or the test itself, has to create it.
  std::filesystem::path dir;
};

TEST_F(HeadlessCli, NewGameReportShowsTheFirstLevels) {
  // The run lasts one second of game time, long enough to load, report and save, but short enough
  // that the starting values checked below still hold.
  testing_support::GymRun r = RunGym("--headless --data-dir " + dir.string() + " --seconds 1 --report json");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Parsing throws on anything but JSON, so the exit code is asserted first to make a failed run
  // show its output instead.
  nlohmann::json report = nlohmann::json::parse(r.out);
  EXPECT_EQ(report["world"], 1);
  EXPECT_EQ(report["part"], 0);
  EXPECT_EQ(report["gold"], 0.0);
  EXPECT_EQ(report["gem"], 0);
  for (const char* key : {"TicketLevel", "SpeedLevel", "EquipmentLevel", "NewComeFrequencyLevel",
                          "WaitLineCapacityLevel", "TotalLevel"})
    EXPECT_EQ(report[key], 1) << key;
  // These upgrades start at 0, not bought yet, while the group above starts at 1.
  for (const char* key : {"EnergyDrinkLevel", "AirConditionLevel", "BathRoomLevel", "ManagerLevel"})
    EXPECT_EQ(report[key], 0) << key;
  EXPECT_EQ(report["gymCustomerCapacity"], 1);
  EXPECT_EQ(report["queueCustomerCapacity"], 5);
  // Only the presence of these counts is checked, so the test does not pin down how many customers
  // the simulation has moved after a second.
  for (const char* key : {"CurrentTicketCount", "queueCount", "gymCount", "outCount", "emptyEquipmentCount"})
    EXPECT_TRUE(report.contains(key)) << key;
  // Even a run this short has to leave a save behind, because the tests that continue a game rely
  // on it.
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite"));
}

TEST_F(HeadlessCli, ASecondRunContinuesTheSavedGame) {
  ASSERT_EQ(RunGym("--headless --data-dir " + dir.string() + " --seconds 1").exitCode, 0);
  // Progress made between the runs, as a played game would have saved it.
  {
    // The inner block closes the store before the second run opens the same database file.
    auto store = engine::OpenSqlitePreferencesStore((dir / "prefs.sqlite").string());
    // The stored keys end in 1, while the report gives the same values under the plain names.
    store->SetInt("TicketLevel1", 7);
    store->SetFloat("Gold1", 321.0f);
    // If the write failed, the second run would load the old values and the checks below would
    // blame the loading, so the test stops here.
    ASSERT_TRUE(store->Flush());
  }
  testing_support::GymRun r = RunGym("--headless --data-dir " + dir.string() + " --seconds 1 --report json");
  ASSERT_EQ(r.exitCode, 0);
  nlohmann::json report = nlohmann::json::parse(r.out);
  EXPECT_EQ(report["TicketLevel"], 7);
  // At least, not exactly: the second run also plays for a second and may earn on top of the 321
  // it loaded.
  EXPECT_GE(report["gold"].get<double>(), 321.0);
}

// The player comes back: a first run plays and quits, later runs start on the wall clock moved
// on (or back) by --advance-clock, each on its own copy of the save so that they start alike.
TEST_F(HeadlessCli, ComingBackLaterOffersTheOfflineReward) {
  // This save is only copied after the first run, never played again, so the later runs differ
  // only in their arguments.
  const std::filesystem::path played = dir / "played";
  ASSERT_EQ(RunGym("--headless --data-dir " + played.string() + " --seconds 120").exitCode, 0);
  // Copies the save under a new name, plays two seconds on it and returns the report. The name
  // must be unused within the test. A failed exit code is only an EXPECT, because ASSERT cannot be
  // used in a function that returns a value.
  auto comeBack = [&](const std::string& name, const std::string& arguments) {
    const std::filesystem::path copy = dir / name;
    std::filesystem::copy(played, copy, std::filesystem::copy_options::recursive);
    RunResult r = RunGym("--headless --data-dir " + copy.string() + " --seconds 2 --report json " + arguments);
    EXPECT_EQ(r.exitCode, 0) << name;
    return nlohmann::json::parse(r.out);
  };

  nlohmann::json hourLater = comeBack("hour", "--advance-clock 3600");
  ASSERT_TRUE(hourLater["offlineRewardOffered"].get<bool>());
  // The cap of a gym without a manager is an hour, so the real seconds between the runs drop out.
  const float rate = hourLater["goldEarnRate"].get<float>();
  // With a rate of zero the check of the offer would compare 0 with 0 and prove nothing.
  ASSERT_GT(rate, 0.0f);
  const float offer = hourLater["offlineReward"].get<float>();
  // The offer is 5 percent of what the gym would earn in the capped hour. At a rate of 2 gold a
  // second that is 3600 * 2 * 0.05 = 360.
  EXPECT_FLOAT_EQ(offer, 3600.0f * rate * 0.05f);

  // The same comeback as the first, but with the offer's button pressed halfway through the two
  // seconds.
  nlohmann::json collected = comeBack("collect", "--advance-clock 3600 --click OffLineCollectButton@1");
  EXPECT_FALSE(collected["offlineRewardOffered"].get<bool>());
  // Both runs start from the same save and last equally long, so their ordinary earnings cancel
  // out and the difference is the collected offer alone.
  EXPECT_FLOAT_EQ(collected["gold"].get<float>() - hourLater["gold"].get<float>(), offer);

  // Two minutes away is too short for an offer, and a clock set back a day must not count as time
  // away.
  for (const char* advance : {"120", "-86400"}) {
    nlohmann::json report = comeBack(std::string("advance") + advance, std::string("--advance-clock ") + advance);
    EXPECT_FALSE(report["offlineRewardOffered"].get<bool>()) << advance;
    EXPECT_EQ(report["offlineReward"].get<float>(), 0.0f) << advance;
    // Compared exactly: moving the clock may change what is offered, but not what the two played
    // seconds earn.
    EXPECT_EQ(report["gold"], hourLater["gold"]) << "the gold of the run moved by " << advance;
  }
}

TEST_F(HeadlessCli, SettingsSwitchesSurviveARestart) {
  // The presses are half a second apart and in this order because the switches are on the panel
  // that the first press opens. One press on each turns it off.
  RunResult first = RunGym("--headless --data-dir " + dir.string() +
                           " --seconds 3 --report json --click OpenSettingPanelButton@1 --click SoundOnOffButton@1.5"
                           " --click ShakeOnOffButton@2");
  ASSERT_EQ(first.exitCode, 0);
  nlohmann::json report = nlohmann::json::parse(first.out);
  EXPECT_FALSE(report["IsSoundActive"].get<bool>());
  EXPECT_FALSE(report["IsShakeActive"].get<bool>());
  // Nothing is pressed in this run, so both switches can only be off because the first run saved
  // them.
  RunResult second = RunGym("--headless --data-dir " + dir.string() + " --seconds 1 --report json");
  report = nlohmann::json::parse(second.out);
  EXPECT_FALSE(report["IsSoundActive"].get<bool>());
  EXPECT_FALSE(report["IsShakeActive"].get<bool>());
}

TEST(HeadlessCliErrors, BadOptionsExitWithTwoAndAMessage) {
  struct Case {
    const char* arguments;
    const char* mentions;
  };
  // The second field is a fragment of the expected message, so wording around it may change. The
  // values cover text that is no number, numbers out of range such as 1e300, and nan and inf,
  // which number parsers commonly accept. The click at 1.5 is well formed but falls after a run of
  // 1 second.
  const Case cases[] = {
      {"--headless --seconds 1 --bogus", "bogus"},
      {"--headless --seconds abc", "seconds"},
      {"--headless --seconds -3", "seconds"},
      {"--headless", "--seconds"},
      {"--headless --seconds 1 --click TicketButton", "NAME@SECONDS"},
      {"--headless --seconds 1 --click TicketButton@soon", "--click"},
      {"--headless --seconds 1 --report xml", "report"},
      {"--headless --seconds 1 --seed x", "seed"},
      {"--headless --seconds 1e300", "--seconds must be a number of seconds from 0 to 10000000"},
      {"--headless --seconds nan", "--seconds must be"},
      {"--headless --seconds inf", "--seconds must be"},
      {"--headless --seconds 1 --click TicketButton@nan", "--click time must be"},
      {"--headless --seconds 1 --click TicketButton@1e300", "--click time must be"},
      {"--headless --seconds 1 --click TicketButton@1.5", "after the end of the run"},
      {"--headless --seconds 1 --server ftp://x", "--server must be an http:// or https:// address"},
      {"--headless --seconds 1 --server http://", "--server must be"},
      {"--export-save a.json --import-save b.json", "cannot be used together"},
  };
  for (const Case& c : cases) {
    // The first word stands for the program name, as in a real argv.
    std::vector<std::string> words{"gym"};
    std::string text = c.arguments;
    // Splits at single spaces with no shell involved, so quotes would stay in the words. For
    // "--headless --seconds abc" the words end at 10, 20 and 24, and the next start, 25, ends the
    // loop.
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      words.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    // These pointers borrow from the strings in words, which therefore must not change until
    // parsing is done.
    std::vector<const char*> argv;
    for (auto& w : words) argv.push_back(w.c_str());
    ParseResult parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_FALSE(parsed.commandLine.has_value()) << c.arguments;
    EXPECT_EQ(parsed.exitCode, 2) << c.arguments;
    EXPECT_NE(parsed.message.find(c.mentions), std::string::npos) << c.arguments << " -> " << parsed.message;
  }
  // One real process shows that the parser's exit code also becomes that of the program.
  EXPECT_EQ(RunGym("--headless --seconds 1 --no-such-option").exitCode, 2);
}

// Every file below dir with its bytes; empty when dir does not exist.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  // The directory iterator would throw on a missing path.
  if (!std::filesystem::exists(dir)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    // Keys are relative to dir, so the maps of a save and of its copy elsewhere are equal when the
    // files are.
    files[std::filesystem::relative(entry.path(), dir).string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Each runs of the gym binary with this many at a time; the results in the order given.
std::vector<RunResult> RunAll(const std::vector<std::string>& arguments, const char* redirect) {
  // Sized in advance so that each job writes its own element: the vector never grows while jobs
  // run, and no lock is needed.
  std::vector<RunResult> results(arguments.size());
  testing_support::InParallel(arguments.size(), [&](size_t job) { results[job] = RunGym(arguments[job], redirect); }, 8);
  return results;
}

// A bad option or value, however the run was to go (headless, coaster, screenshot, export,
// import), ends it with exit code 2 and a message naming the option or key and what it may be,
// before the save store is opened. Each case runs on a data directory that does not exist (it
// must not appear) and on one holding a played save (every file must stay byte for byte, no
// backup beside it).
TEST_F(HeadlessCli, BadOptionsExitWithTwoBeforeTheStoreIsOpened) {
  const std::filesystem::path save = dir / "save";
  ASSERT_EQ(RunGym("--headless --seconds 1 --data-dir " + save.string()).exitCode, 0);
  ASSERT_TRUE(std::filesystem::exists(save / "prefs.sqlite"));
  // The reference for every later comparison, taken after the run that wrote the save has exited.
  const std::map<std::string, std::string> saved = FilesBelow(save);
  std::filesystem::create_directories(dir / "a-directory");
  const std::string scratch = dir.string();
  // The parent is created first because the recursive copy creates the target directory but not
  // the ones above it.
  auto copySave = [&save](const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy(save, to, std::filesystem::copy_options::recursive);
  };
  // Called while the case table is being built, so each file exists before any run starts. The
  // temporary stream is closed at the end of its statement, which puts the text on disk before the
  // path is returned.
  auto settingsFile = [&](const std::string& name, const std::string& json) {
    const std::string path = scratch + "/" + name;
    std::ofstream(path) << json;
    return path;
  };
  struct Case {
    std::string arguments;  // {data}: the case's data directory
    // Must occur somewhere in what the run writes to standard error.
    std::string mentions;
  };
  // Ends with a space so that a case can append its options directly.
  const std::string run = "--headless --seconds 1 --data-dir {data} ";
  // These strings go through a shell, so '' passes an empty value and quotes keep a value with
  // spaces together. Limits are tried from just outside: 18446744073709551616 is one more than a
  // 64-bit unsigned number can hold. The case for server.des_iv expects *** where other messages
  // repeat the value.
  const Case cases[] = {
      // ads.*, checked with the other settings
      {run + "--set ads.mediation.banner.fill=2", "ads.mediation.banner.fill = \"2\" must be a number from 0 to 1"},
      {run + "--set ads.direct.rewarded.fill=nan", "ads.direct.rewarded.fill = \"nan\" must be a number from 0 to 1"},
      {run + "--set ads.viewer=sometimes", "ads.viewer = \"sometimes\" must be watch, close or unavailable"},
      {run + "--set ads.direct.native.latency_s=3-1", "ads.direct.native.latency_s = \"3-1\" must be SECONDS or MIN-MAX"},
      {run + "--set ads.mediation.mrec.latency_s=1-", "ads.mediation.mrec.latency_s = \"1-\" must be"},
      {run + "--set ads.rewarded_length_s=inf", "ads.rewarded_length_s = \"inf\" must be a number of seconds from 0"},
      {run + "--settings " + settingsFile("ads.json", R"({"ads.close_after_s": -1})"),
       "ads.close_after_s = \"-1\" must be a number of seconds from 0 up to 3600"},
      {"--export-save " + scratch + "/out.json --data-dir {data} --set ads.viewer=x", "ads.viewer = \"x\" must be"},
      // the other settings
      {run + "--set checkin.day_source=moon", "checkin.day_source = \"moon\" must be service, device or auto"},
      {run + "--set 'server.url=not a url'", "server.url = \"not a url\" must be an http:// or https:// address"},
      {run + "--set time_service.url=", "time_service.url = \"\" must be an http:// or https:// address"},
      {run + "--set device.locale=xx-XX", "device.locale = \"xx-XX\" must be en-US, en-GB, de-DE, fr-FR, ja-JP or zh-CN"},
      {run + "--set window.frame_rate=45", "window.frame_rate = \"45\" must be 60 or 30"},
      {run + "--set http.total_timeout_s=1e300", "http.total_timeout_s = \"1e300\" must be"},
      {run + "--set http.connect_timeout_s=0", "above 0"},
      {run + "--set headless.network_wait_s=-1", "from 0 up to 3600"},
      {run + "--set server.connect=maybe", "server.connect = \"maybe\" must be true or false"},
      {run + "--set server.message_key=abc", "put it in a settings file"},
      {run + "--set no.such.key=1", "unknown setting \"no.such.key\" (--print-settings lists every key)"},
      {run + "--settings " + settingsFile("iv.json", R"({"server.des_iv": "3c915e07b268d41f"})"),
       "server.des_iv = *** must be 16 upper-case hex digits"},
      {run + "--settings " + settingsFile("wait.json", R"({"headless.network_wait_s": "soon"})"),
       "headless.network_wait_s = \"soon\" must be a number of seconds"},
      {run + "--settings " + scratch + "/a-directory", "it is a directory"},
      // the options
      {run + "--seed -1", "--seed must be a whole number from 0 to 18446744073709551615, got '-1'"},
      {run + "--seed 18446744073709551616", "--seed must be a whole number from 0"},
      {run + "--seed ten", "--seed must be a whole number from 0"},
      {run + "--advance-clock inf", "--advance-clock must be a number of seconds from -3162240000 to 3162240000"},
      {run + "--advance-clock 4e9", "--advance-clock must be"},
      {run + "--server ''", "--server must be an http:// or https:// address with a host, got ''"},
      {run + "--settings ''", "--settings needs a settings file, got an empty value"},
      {run + "--content ''", "--content needs a directory, got an empty value"},
      {run + "--content " + scratch + "/missing", "no such directory"},
      {"--headless --seconds 1 --data-dir ''", "--data-dir needs a directory, got an empty value"},
      {"--screenshot '' --seconds 1 --data-dir {data}", "--screenshot needs a PNG file to write"},
      {"--screenshot " + scratch + "/no/such/shot.png --data-dir {data}",
       "the folder " + scratch + "/no/such does not exist"},
      {"--screenshot " + scratch + " --data-dir {data}", "is a directory, not a file"},
      {"--frame-stats 0 --data-dir {data}", "--frame-stats must be a whole number of frames from 1 to 1000000"},
      {"--size '' --data-dir {data}", "--size expects WIDTHxHEIGHT"},
      {"--export-save '' --data-dir {data}", "--export-save needs a file to write"},
      {"--export-save " + scratch + "/no/such/save.json --data-dir {data}", "does not exist"},
      {"--import-save '' --data-dir {data}", "--import-save needs a file to read"},
      {run + "--screenshot shot.png", "--headless and --screenshot cannot be used together"},
      // --click names, from the screen of the scene the run opens
      {run + "--click NoSuchButton@0.5", "--click NoSuchButton: the gym screen has no control of that name"},
      {"--screenshot " + scratch + "/shot.png --seconds 1 --data-dir {data} --click NoSuchButton@0.5",
       "--click NoSuchButton: the gym screen has no control"},
      {"--scene coaster " + run + "--click ShopButton@0.5",
       "--click ShopButton: the coaster screen has no control of that name (gym --list-controls --scene coaster"},
  };
  // An empty --data-dir would mean the default one: there, a played save must stay as it is.
  const std::filesystem::path home = dir / "xdg";
  copySave(home / "gym");
  // The child processes inherit this. It is set before the parallel runs start, because changing
  // the environment is not safe while other threads read it.
  setenv("XDG_DATA_HOME", home.c_str(), 1);

  // One run of one case. The pointer refers to the table above, which outlives the jobs.
  struct Job {
    const Case* c;
    std::filesystem::path data;  // the data directory the run is given (or would fall back to)
    bool withSave;
  };
  std::vector<Job> jobs;
  // Kept in step with jobs: element i of both, and later of the results, belongs to the same run.
  std::vector<std::string> arguments;
  for (const Case& c : cases) {
    const size_t at = c.arguments.find("{data}");
    if (at == std::string::npos) {
      // A case without the placeholder names no usable directory, so it runs once and the save at
      // the default location is the one watched.
      jobs.push_back({&c, home / "gym", true});
      arguments.push_back(c.arguments);
      continue;
    }
    for (bool withSave : {false, true}) {
      // The job count makes the directory unique: the first case with a placeholder gets
      // case0/data without a save and case1/data with one. Without a save nothing is created, not
      // even the parent.
      const std::filesystem::path data = dir / ("case" + std::to_string(jobs.size())) / "data";
      if (withSave) copySave(data);
      jobs.push_back({&c, data, withSave});
      // 6 is the length of {data}. The replacement is made on a copy because both jobs start from
      // the same text.
      arguments.push_back(std::string(c.arguments).replace(at, 6, data.string()));
    }
  }
  // The order matters: standard error first takes over the captured output, then standard output
  // is discarded. The other way round both would be discarded. So a message printed to standard
  // output does not count.
  const std::vector<RunResult> results = RunAll(arguments, "2>&1 >/dev/null");
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = jobs[i];
    const std::string& said = results[i].out;
    EXPECT_EQ(results[i].exitCode, 2) << arguments[i] << " -> " << said;
    EXPECT_NE(said.find(job.c->mentions), std::string::npos) << arguments[i] << " -> " << said;
    // The whole maps are compared, so an added or missing file fails as well as a changed one.
    // EXPECT_TRUE keeps a failure from printing the database bytes.
    if (job.withSave)
      EXPECT_TRUE(FilesBelow(job.data) == saved) << arguments[i] << ": the save's directory changed";
    else
      EXPECT_FALSE(std::filesystem::exists(job.data)) << arguments[i] << ": the data directory was created";
  }
}

TEST_F(HeadlessCli, ContentThatCannotLoadIsNotABadOption) {
  // Exit 1, but still a message, not an abort.
  std::filesystem::create_directories(dir / "content" / "localization" / "en.json");
  // The content directory itself exists, so the option is valid and the failure comes only when
  // loading meets a directory named en.json where it needs a file.
  RunResult r = RunGym("--headless --seconds 1 --data-dir " + (dir / "data").string() + " --content " +
                           (dir / "content").string(),
                       "2>&1 >/dev/null");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("en.json: cannot be read: it is a directory"), std::string::npos) << r.out;
  // The C++ runtime usually prints this word when an exception goes uncaught.
  EXPECT_EQ(r.out.find("terminate"), std::string::npos) << r.out;
}

// The named values the settings check lets through are ones the game reads: any other would be
// refused by nobody and quietly replaced by a default where it is read.
TEST(HeadlessCliErrors, EveryNamedSettingValueIsOneTheGameReads) {
  // Maps each setting to the function that turns its text into a value. A setting with named
  // values is only covered once it has a row here.
  const std::map<std::string, std::function<bool(std::string_view)>> readers = {
      {"ads.viewer", [](std::string_view v) { return ParseAdViewer(v).has_value(); }},
      {"checkin.day_source", [](std::string_view v) { return ParseDaySource(v, false).has_value(); }},
      {"device.locale", [](std::string_view v) { return RegionalDateFormat::ForLocale(v).has_value(); }},
  };
  for (const auto& [key, reads] : readers) {
    // Stays null when the table has no such key, so a renamed setting fails the test instead of
    // being skipped.
    const engine::SettingDefault* row = nullptr;
    for (const engine::SettingDefault& r : engine::SettingDefaults())
      if (key == r.key) row = &r;
    ASSERT_TRUE(row != nullptr && row->kind == engine::SettingKind::Choice) << key;
    const std::string choices = row->choices;
    // Walks the choices between the bars. For "a|b" it tries 0 to 1, then 2 to 3, and stops at 4.
    // Using <= means an empty choice after a trailing bar is tried too, and min turns a search
    // that finds no bar into the end of the text.
    for (size_t start = 0; start <= choices.size();) {
      const size_t bar = std::min(choices.find('|', start), choices.size());
      EXPECT_TRUE(reads(choices.substr(start, bar - start))) << key << ": " << choices.substr(start, bar - start);
      start = bar + 1;
    }
  }
}

TEST(HeadlessCliErrors, ClicksAreParsedWithTheirTimes) {
  const char* argv[] = {"gym", "--headless", "--seconds", "2", "--click", "TicketButton@1.5", "--click", "ShopButton@0"};
  // 8 is the number of words in argv and has to change with it.
  ParseResult parsed = ParseCommandLine(8, argv);
  ASSERT_TRUE(parsed.commandLine.has_value()) << parsed.message;
  // Stops the test before the elements are indexed if a click was dropped.
  ASSERT_EQ(parsed.commandLine->clicks.size(), 2u);
  EXPECT_EQ(parsed.commandLine->clicks[0].control, "TicketButton");
  EXPECT_DOUBLE_EQ(parsed.commandLine->clicks[0].atSeconds, 1.5);
  // The second click is earlier, at 0, yet stays second: the list keeps the order of the command
  // line and is not sorted by time.
  EXPECT_EQ(parsed.commandLine->clicks[1].control, "ShopButton");
}

}  // namespace
