/*
 * Builds both ends of the server link for a test and takes them down again: a server on a loopback
 * port the system picks, and a scene whose services reach it through a real HTTP client. Server
 * handlers run on their own threads, so a test pumps frames to deliver finished replies and can
 * hold the server at a gate. Link state is process-wide, so the game side resets it before it
 * starts and after its scene and client are gone.
 */
#include "net_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ads/anti_cheating_helper.h"
#include "net/crypt_des.h"
#include "net/login_manager.h"
#include "net/static_helper.h"

namespace net_test {

TempDir::TempDir() {
  // mkdtemp overwrites the six X in place, so afterwards this string holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "gym-net-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr) << "cannot make a temporary directory";
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::chrono::system_clock::time_point At(int year, unsigned month, unsigned day, int hour, int minute, int second) {
  using namespace std::chrono;
  return date::sys_days(date::year(year) / date::month(month) / date::day(day)) + hours(hour) + minutes(minute) +
         seconds(second);
}

TestServer::TestServer(ServerConfig config) {
  // Port 0 lets the system choose, so the base URL is known only after Start.
  config.port = 0;
  config.bindAddress = "127.0.0.1";
  config.dataDir = dataDir_.str();
  server_ = std::make_unique<GameServer>(config, clock);
  std::string error;
  EXPECT_TRUE(server_->Start(&error)) << error;
}

TestServer::~TestServer() {
  // A hook may refer to locals of a test body that has already ended, so it goes before the server
  // stops.
  server_->SetReplyHook(nullptr);
  server_->Stop();
}

GameSide::GameSide(const std::string& serverBaseUrl, engine::HttpOptions httpOptions) {
  ResetLinkState();
  settings.Set("server.url", serverBaseUrl);
  settings.Set("server.time_page_url", serverBaseUrl);
  http = std::make_unique<engine::HttpClient>(httpOptions);
  engine::Services services;
  services.clock = &clock;
  services.random = &random;
  services.prefs = prefs.get();
  services.settings = &settings;
  services.http = http.get();
  scene = std::make_unique<engine::Scene>(services);
  std::string error;
  EXPECT_TRUE(SecurityHelper::StaticHelper::Configure(settings, dataDir.str(), &error)) << error;
}

GameSide::~GameSide() {
  scene.reset();  // components first: they cancel their requests on the client
  http.reset();
  ResetLinkState();
}

void GameSide::Frame(float dt) {
  // Delivery comes first, so the scene sees a reply's effects in the same frame.
  http->DeliverCompleted();
  scene->Frame(dt);
}

bool GameSide::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds budget, float dt) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  while (std::chrono::steady_clock::now() < deadline) {
    // At least one frame runs before done() is asked, unless the budget is zero or less.
    Frame(dt);
    if (done()) return true;
    if (http->InFlightCount() > 0) http->WaitForCompletion(std::chrono::milliseconds(5));
  }
  return done();
}

bool GameSide::RunUntilIdle(std::chrono::milliseconds budget) {
  return RunUntil([this] { return http->InFlightCount() == 0; }, budget);
}

void GameSide::RunFor(float seconds, float dt) {
  // Game time only, with no sleeping: 0.2 s at 0.02 s is about ten frames, give or take float
  // rounding.
  for (float t = 0.0f; t < seconds; t += dt) Frame(dt);
}

Gate::~Gate() {
  Open();
  std::unique_lock lock(mutex_);
  left_.wait(lock, [this] { return waiting_ == 0; });
}

void Gate::Wait(std::chrono::milliseconds cap) {
  std::unique_lock lock(mutex_);
  ++waiting_;
  opened_.wait_for(lock, cap, [this] { return open_; });
  --waiting_;
  // Notified under the lock, so the destructor cannot finish while this thread still uses the
  // members.
  left_.notify_all();
}

void Gate::Open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  opened_.notify_all();
}

int Gate::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

std::string DeadUrl() {
  // A port the system just handed out and that was closed again, never listened on.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address asks for port 0; getsockname then reads back the port chosen.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

void ResetLinkState() {
  AntiCheatingHelper::ResetState();
  AntiCheatingHelper::Attach(nullptr);
  LoginManager::ResetState();
  engine::Settings defaults;
  std::string ignored;
  SecurityHelper::StaticHelper::Configure(defaults, "", &ignored);
}

}  // namespace net_test
