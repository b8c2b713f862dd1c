// The gym-server program itself: its command line, its exit statuses, and a clean stop on SIGTERM.
#include <gtest/gtest.h>

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "net/base64.h"
#include "net/crypto_base.h"

namespace {

// Runs the built gym-server program as a child process and judges it from outside, by its exit
// status, the text it writes, its HTTP answers and the files in its data directory. Runs that end
// by themselves go through popen, and pclose gives their wait status; servers that must be
// signalled are started with fork and execl, so that the test holds their pid. Such a server is
// polled with requests until it answers, then sent SIGTERM and reaped with waitpid before its
// directory is removed. The binary is looked up under GYM_BIN_DIR when that is set, else under the
// directory compiled in.
std::string ServerBinary() {
  const char* dir = std::getenv("GYM_BIN_DIR");
  return std::string(dir ? dir : GYM_TEST_BINARY_DIR) + "/server/gym-server";
}

// Binding to port 0 makes the kernel pick an unused port, and getsockname reads back which one.
// The socket is closed again because the server has to bind the port itself.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

TEST(ServerMainTest, HelpNamesTheOptions) {
  // Only stdout is piped here, so the help text has to go there and not to stderr.
  FILE* out = popen((ServerBinary() + " --help").c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, out)) text += buffer;
  // A wait status of 0 means that the program exited by itself with status 0.
  EXPECT_EQ(pclose(out), 0);
  for (const char* option : {"--port", "--data-dir", "--bind", "--config", "--difficulty", "--allow-event"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
}

struct Outcome {
  // Stays -1 as well when popen could not start the command.
  int status = -1;  // the exit status, or -1 when the program did not exit by itself
  std::string output;
};

// Runs gym-server with these arguments and returns its exit status and what it wrote; a
// server that starts after all is stopped by timeout(1) and shows as status 124.
Outcome RunServer(const std::vector<std::string>& args) {
  // The time limit also bounds the read loop below, which ends only when the program closes its
  // output.
  std::string command = "timeout 10 " + ServerBinary();
  // The quotes keep the shell from splitting or expanding an argument, so no argument may hold a
  // single quote itself.
  for (const std::string& arg : args) command += " '" + arg + "'";
  FILE* out = popen((command + " 2>&1").c_str(), "r");
  if (!out) return {};
  Outcome outcome;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, out)) outcome.output += buffer;
  const int status = pclose(out);
  // pclose returns a wait status, not the exit status: on Linux an exit with 2 arrives as 512 and
  // has to be unpacked.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// Every refused command line or settings file: status 2 and one line that says why. The cases
// run side by side; each is a process that ends at once.
TEST(ServerMainTest, BadCommandLinesAndSettingsExitWith2AndAReason) {
  // mkdtemp writes the final name over the XXXXXX, so it needs a writable buffer and not a
  // temporary string.
  std::string pattern = (std::filesystem::temp_directory_path() / "gym-server-args-XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data());
  struct Case {
    std::vector<std::string> args;
    std::string settings;  // written to a file given with --config, when not empty
    std::string reason;    // the line after "gym-server: "
  };
  // Several values aim at a conversion that could hide the error. 4294975376 is 2^32 + 8080 and
  // would become port 8080 if cut to 32 bits; 1e40 and 1e300 are finite as double but too large
  // for a float; nan compares false with both ends of a range.
  const std::vector<Case> cases = {
      {{"--dif-ratio", "nan"}, "", "--dif-ratio nan: must be a number from 0 to 100"},
      {{"--dif-ratio", "inf"}, "", "--dif-ratio inf: must be a number from 0 to 100"},
      {{"--dif-ratio", "-inf"}, "", "--dif-ratio -inf: must be a number from 0 to 100"},
      {{"--dif-ratio", "-0.5"}, "", "--dif-ratio -0.5: must be a number from 0 to 100"},
      {{"--dif-ratio", "100.5"}, "", "--dif-ratio 100.5: must be a number from 0 to 100"},
      {{"--dif-ratio", "1e40"}, "", "--dif-ratio 1e40: must be a number from 0 to 100"},
      {{"--dif-ratio", "half"}, "", "--dif-ratio half: must be a number from 0 to 100"},
      {{"--dif-ratio"}, "", "--dif-ratio: 1 required FLOAT missing (see --help)"},
      {{"--port", "abc"}, "", "--port: Value abc not in range 0 to 65535 (see --help)"},
      {{"--port", "70000"}, "", "--port: Value 70000 not in range 0 to 65535 (see --help)"},
      {{"--port", "-1"}, "", "--port: Value -1 not in range 0 to 65535 (see --help)"},
      {{"--port", "1", "--port", "2"}, "", "--port: At Most 1 required but received 2 (see --help)"},
      {{"--difficulty", "1.5"}, "", "Could not convert: --difficulty = 1.5 (see --help)"},
      {{"--difficulty", "99999999999"}, "", "Could not convert: --difficulty = 99999999999 (see --help)"},
      {{"--hold-all-events=maybe"}, "", "Could not convert: --hold-all-events = maybe (see --help)"},
      {{"--bogus"}, "", "The following argument was not expected: --bogus (see --help)"},
      {{"stray"}, "", "The following argument was not expected: stray (see --help)"},
      {{"--bind", "localhost"}, "", "bind: \"localhost\" is not an IP address"},
      {{"--config", dir + "/missing.json"}, "", dir + "/missing.json: cannot be read"},
      {{}, R"({"dif_ratio": -1})", "key \"dif_ratio\": must be a number from 0 to 100"},
      {{}, R"({"dif_ratio": 1e300})", "key \"dif_ratio\": must be a number from 0 to 100"},
      {{}, R"({"port": 4294975376})", "key \"port\": must be a whole number from 0 to 65535"},
      {{}, R"({"max_connections_per_address": 0})",
       "key \"max_connections_per_address\": must be a whole number from 1 to 100000"},
      {{}, R"({"message_key": ""})", "key \"message_key\": must be a non-empty ASCII text"},
      {{}, R"({"prot": 8080})", "key \"prot\": unknown setting"},
      {{}, "{", "not a JSON object"},
  };
  std::vector<std::future<Outcome>> runs;
  for (size_t i = 0; i < cases.size(); ++i) {
    std::vector<std::string> args = {"--data-dir", dir};
    // A second --port is an error of its own, as one case shows, so the default is added only
    // where the case brings none.
    if (std::find(cases[i].args.begin(), cases[i].args.end(), "--port") == cases[i].args.end())
      args.insert(args.end(), {"--port", "0"});  // a case that starts after all takes no known port
    if (!cases[i].settings.empty()) {
      // The index in the name gives each of the concurrent runs its own settings file.
      const std::string file = dir + "/settings" + std::to_string(i) + ".json";
      // The unnamed stream is destroyed at the end of this statement, so the file is written and
      // closed before the program that reads it starts.
      std::ofstream(file) << cases[i].settings;
      args.insert(args.end(), {"--config", file});
    }
    // The case's own arguments go last, so a --dif-ratio without its value really is the end of
    // the command line.
    args.insert(args.end(), cases[i].args.begin(), cases[i].args.end());
    // The async policy starts each run at once; without it the library may put a run off until
    // get(), one after the other.
    runs.push_back(std::async(std::launch::async, RunServer, args));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const Outcome outcome = runs[i].get();
    const Case& c = cases[i];
    // Labels a failure with the settings text, or with the first argument when the case has no
    // settings.
    const std::string what = c.settings.empty() ? (c.args.empty() ? "" : c.args.front()) : c.settings;
    EXPECT_EQ(outcome.status, 2) << what << "\n" << outcome.output;
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(outcome.output.rfind("gym-server: ", 0), 0u) << what << "\n" << outcome.output;
    // The newline makes the reason the end of the line, while other text may stand between the
    // prefix and the reason.
    EXPECT_NE(outcome.output.find(c.reason + "\n"), std::string::npos) << what << "\n" << outcome.output;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << what << "\n" << outcome.output;
  }
  std::filesystem::remove_all(dir);
}

TEST(ServerMainTest, ServesOnTheGivenPortAndStopsCleanlyOnSigterm) {
  std::string pattern = (std::filesystem::temp_directory_path() / "gym-server-main-XXXXXX").string();
  const std::string dataDir = mkdtemp(pattern.data());
  const int port = FreePort();
  // The strings are built before the fork, so the child only has to pass pointers to execl.
  const std::string binary = ServerBinary();
  const std::string portText = std::to_string(port);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(binary.c_str(), binary.c_str(), "--port", portText.c_str(), "--data-dir", dataDir.c_str(),
          "--difficulty", "1", "--dif-ratio", "0.5", static_cast<char*>(nullptr));
    // Reached only if execl failed. _exit leaves the child without running the exit handlers or
    // flushing the stdio buffers it inherited from the test.
    _exit(127);
  }
  httplib::Client client("127.0.0.1", port);
  int status = -1;
  // Requests fail until the server listens; 200 tries with 20 ms between them allow about four
  // seconds of waiting.
  for (int attempt = 0; attempt < 200 && status < 0; ++attempt) {
    if (auto page = client.Get("/gettime.php")) status = page->status;
    else std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A failed EXPECT lets the test go on, so the child is still stopped and reaped.
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dataDir) / "records.sqlite3"));

  kill(child, SIGTERM);
  int exit = 0;
  waitpid(child, &exit, 0);
  // False if the signal itself ended the process, as SIGTERM does by default; true shows that the
  // program caught it and returned.
  EXPECT_TRUE(WIFEXITED(exit));
  EXPECT_EQ(WEXITSTATUS(exit), 0);
  std::filesystem::remove_all(dataDir);
}

TEST(ServerMainTest, StringsOfInvalidUtf8DoNotReachTheLogOnePerRequest) {
  std::string pattern = (std::filesystem::temp_directory_path() / "gym-server-main-XXXXXX").string();
  const std::string dataDir = mkdtemp(pattern.data());
  const std::string logPath = dataDir + "/stderr.txt";
  const int port = FreePort();
  const std::string binary = ServerBinary();
  const std::string portText = std::to_string(port);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FILE* log = fopen(logPath.c_str(), "w");
    // Descriptor 2 stays open across execl, so what the server writes to stderr lands in the file.
    if (log) dup2(fileno(log), 2);
    execl(binary.c_str(), binary.c_str(), "--port", portText.c_str(), "--data-dir", dataDir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // A Login whose appId (field 1, a string) holds bytes that are not UTF-8.
  const Bytes message = {0x0A, 0x02, 0xFF, 0xFE};
  // The envelope is built by hand from Base64 and RC4 because the content is raw bytes: a tag for
  // field 1, the length 2, and two bytes that cannot occur in UTF-8.
  const std::string envelope = CryptoBase::Instance().rc4_crypt("K4827_tavro_secretwork", Base64Encode(message));
  httplib::Client client("127.0.0.1", port);
  int answered = 0;
  // One loop both waits for the server to start and sends the five requests; an answer counts
  // whatever its status.
  for (int attempt = 0; attempt < 200 && answered < 5; ++attempt) {
    if (auto res = client.Post("/api/sendMessage", httplib::Params{{"messageID", "2001"}, {"messageData", envelope}}))
      ++answered;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(child, SIGTERM);
  int exit = 0;
  waitpid(child, &exit, 0);
  std::stringstream log;
  // Read only after waitpid, when the server can write no more.
  log << std::ifstream(logPath).rdbuf();
  std::filesystem::remove_all(dataDir);
  EXPECT_EQ(answered, 5);
  EXPECT_NE(log.str().find("messageData is not a Login message"), std::string::npos) << log.str();
  // The word must be missing from all captured text, so neither the server nor the library that
  // parses the message may print it for these requests.
  EXPECT_EQ(log.str().find("protobuf"), std::string::npos) << log.str();
}

TEST(ServerMainTest, ASecondServerOnAUsedPortExitsWithAnError) {
  std::string pattern = (std::filesystem::temp_directory_path() / "gym-server-main-XXXXXX").string();
  const std::string dataDir = mkdtemp(pattern.data());
  // The port is held by a listener of our own, as a first server would hold it.
  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The socket listens and stays open until the program has ended, so the port is taken for the
  // whole run.
  ASSERT_EQ(listen(holder, 16), 0);
  socklen_t length = sizeof address;
  getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string port = std::to_string(ntohs(address.sin_port));

  FILE* out = popen((ServerBinary() + " --port " + port + " --data-dir " + dataDir + " 2>&1").c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, out)) text += buffer;
  const int status = pclose(out);
  close(holder);
  std::filesystem::remove_all(dataDir);
  EXPECT_TRUE(WIFEXITED(status));
  // Status 1 stands for a failure to start, apart from the 2 of a refused command line.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("gym-server: cannot listen on 127.0.0.1:" + port + ": the port is in use"), std::string::npos)
      << text;
}

}  // namespace
