// The gym-server program itself: its command line, and a clean stop on SIGTERM.
#include <gtest/gtest.h>

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/base64.h"
#include "net/crypto_base.h"

namespace {

// GYM_BIN_DIR in the environment takes precedence over the directory compiled in, so the same
// tests can run against binaries kept elsewhere.
std::string ServerBinary() {
  const char* dir = std::getenv("GYM_BIN_DIR");
  return std::string(dir ? dir : GYM_TEST_BINARY_DIR) + "/server/gym-server";
}

// Binds to port 0 so the kernel chooses, then reads the choice back with getsockname. Nothing
// reserves the port after close, so start the server on it straight away.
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
  FILE* out = popen((ServerBinary() + " --help").c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, out)) text += buffer;
  // pclose returns the wait status, which is 0 only for a normal exit with code 0.
  EXPECT_EQ(pclose(out), 0);
  for (const char* option : {"--port", "--data-dir", "--bind", "--config", "--difficulty", "--allow-event"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
}

TEST(ServerMainTest, ServesOnTheGivenPortAndStopsCleanlyOnSigterm) {
  std::string pattern = (std::filesystem::temp_directory_path() / "gym-server-main-XXXXXX").string();
  const std::string dataDir = mkdtemp(pattern.data());
  const int port = FreePort();
  // The strings are built before the fork, so the child has nothing left to do but exec.
  const std::string binary = ServerBinary();
  const std::string portText = std::to_string(port);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The path appears twice because the second one is argv[0]. The list is variadic, so its end
    // needs a null of pointer type.
    execl(binary.c_str(), binary.c_str(), "--port", portText.c_str(), "--data-dir", dataDir.c_str(),
          "--difficulty", "1", static_cast<char*>(nullptr));
    // Reached only if exec failed. _exit ends the copy of the test process at once, without
    // running the parent's exit handlers or flushing its buffers twice.
    _exit(127);
  }
  httplib::Client client("127.0.0.1", port);
  int status = -1;
  // While the server is starting, the connection is refused and Get yields no result. With 200
  // tries 20 ms apart, it gets about 4 s to come up.
  for (int attempt = 0; attempt < 200 && status < 0; ++attempt) {
    if (auto page = client.Get("/gettime.php")) status = page->status;
    else std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dataDir) / "records.sqlite3"));

  kill(child, SIGTERM);
  int exit = 0;
  waitpid(child, &exit, 0);
  // False if SIGTERM itself killed the process, so this shows that the program caught the signal
  // and ended on its own.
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
    // Descriptor 2 stays open across exec, so whatever the server or its libraries write to stderr
    // lands in the file.
    if (log) dup2(fileno(log), 2);
    execl(binary.c_str(), binary.c_str(), "--port", portText.c_str(), "--data-dir", dataDir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // A Login whose appId (field 1, a string) holds bytes that are not UTF-8.
  const Bytes message = {0x0A, 0x02, 0xFF, 0xFE};
  // Base64 first, then the cipher with the server's key: the envelope opens normally and the bad
  // bytes are met only when the Login is parsed.
  const std::string envelope = CryptoBase::Instance().rc4_crypt("K4827_tavro_secretwork", Base64Encode(message));
  httplib::Client client("127.0.0.1", port);
  int answered = 0;
  // The same loop waits for the server to come up and counts replies; failed connections use up
  // tries but not the five answers.
  for (int attempt = 0; attempt < 200 && answered < 5; ++attempt) {
    if (auto res = client.Post("/api/sendMessage", httplib::Params{{"messageID", "2001"}, {"messageData", envelope}}))
      ++answered;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(child, SIGTERM);
  int exit = 0;
  // The log is read only after the process has ended, when it can no longer grow.
  waitpid(child, &exit, 0);
  std::stringstream log;
  log << std::ifstream(logPath).rdbuf();
  std::filesystem::remove_all(dataDir);
  EXPECT_EQ(answered, 5);
  EXPECT_NE(log.str().find("messageData is not a Login message"), std::string::npos) << log.str();
  // The server's own line above is expected; a line from the protobuf library itself would name
  // the library and show up here.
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
  // Bound and listening, the holder occupies the port just as a running server would; it never
  // accepts a connection.
  ASSERT_EQ(listen(holder, 16), 0);
  socklen_t length = sizeof address;
  getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string port = std::to_string(ntohs(address.sin_port));

  // popen captures stdout only, so stderr is merged in to catch the error message.
  FILE* out = popen((ServerBinary() + " --port " + port + " --data-dir " + dataDir + " 2>&1").c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, out)) text += buffer;
  const int status = pclose(out);
  close(holder);
  std::filesystem::remove_all(dataDir);
  EXPECT_TRUE(WIFEXITED(status));
  // The shell behind popen answers 127 for a program it cannot find, so 1 tells a refusal from a
  // missing binary.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("gym-server: cannot listen on 127.0.0.1:" + port + ": the port is in use"), std::string::npos)
      << text;
}

}  // namespace
