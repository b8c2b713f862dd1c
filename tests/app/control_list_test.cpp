// What a newcomer asks the gym program first: its version, its defaults, and the names that
// --click takes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/command_line.h"
#include "app/host/control_list.h"
#include "app/host/game_session.h"
#include "engine/settings.h"
#include "engine/ui_button.h"
#include "simulation/gym_scene_manager.h"

namespace {

// Here the output holds what the program wrote to standard output and to standard error together.
struct RunResult {
  int exitCode;
  std::string out;
};

// Runs the gym binary from another working directory, as an installed program is run.
RunResult RunGymElsewhere(const std::string& arguments) {
  // Starting in the root folder makes a content path relative to the working directory fail. The
  // quotes let the build path contain spaces, and the merged error output gives a failed assertion
  // something to show.
  std::string command = "cd / && '" + std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Puts the program's name in front, since the parser takes a full argument list whose first entry
// is not an option. The list is taken by value, so the caller's copy is left alone.
ParseResult Parse(std::vector<const char*> argv) {
  argv.insert(argv.begin(), "gym");
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(ControlListTest, EveryListedNameIsAButtonThatClickFindsFirst) {
  SessionOptions options;
  options.contentDir = std::string(GYM_SOURCE_DIR) + "/content";
  options.inMemoryStore = true;
  std::string error;
  auto session = GameSession::Create(options, engine::Settings(), &error);
  ASSERT_NE(session, nullptr) << error;
  const std::vector<std::string> names = ScreenControlNames(*session);
  std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size()) << "a name given twice presses only the first";
  for (const std::string& name : names) {
    // The same lookup by name that a click relies on: the first match in the tree wins, so a label
    // sharing a button's name and standing before it would be found instead.
    engine::GameObject* found = session->gym().objects.UICanvas->FindDeep(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_NE(found->GetComponent<engine::Button>(), nullptr) << name << ": --click finds another object first";
  }
  // The ones the README's examples press, and one from a panel hidden at the start.
  for (const char* name : {"TicketButton", "SpeedButton", "EquipmentButton", "OpenSettingPanelButton",
                           "CloseSettingPanelButton"})
    EXPECT_EQ(unique.count(name), 1u) << name;
}

TEST(ControlListTest, TheProgramPrintsTheListFromAnyDirectory) {
  RunResult r = RunGymElsewhere("--list-controls");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::istringstream lines(r.out);
  std::set<std::string> names;
  // One name a line, compared whole, so extra text on a line would make its name go missing here.
  for (std::string line; std::getline(lines, line);) names.insert(line);
  EXPECT_EQ(names.count("TicketButton"), 1u) << r.out;
  EXPECT_EQ(names.count("ShopButton"), 1u) << r.out;
}

TEST(ControlListTest, VersionAndHelpSayWhatANewcomerNeeds) {
  ParseResult version = Parse({"--version"});
  ASSERT_TRUE(version.commandLine.has_value());
  // The version travels as help does: a message to print before leaving with code 0, with no game
  // started.
  EXPECT_TRUE(version.commandLine->help);
  EXPECT_EQ(version.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix.
  EXPECT_EQ(version.message.rfind("gym ", 0), 0u) << version.message;

  ParseResult help = Parse({"--help"});
  ASSERT_TRUE(help.commandLine.has_value());
  // The defaults must appear as the program would use them, such as the data directory computed
  // for this machine and a seed of 1.
  for (const std::string& shown : {DefaultDataDir(), std::string("--seed UINT=1"), std::string("--list-controls"),
                                   std::string("--version")})
    EXPECT_NE(help.message.find(shown), std::string::npos) << shown << " in\n" << help.message;

  EXPECT_TRUE(Parse({"--list-controls"}).commandLine->listControls);
  RunResult run = RunGymElsewhere("--version");
  EXPECT_EQ(run.exitCode, 0);
  // An exact match, so a stray log line on either output stream would fail it.
  EXPECT_EQ(run.out, version.message);
}

}  // namespace
