// The server link's costs: the envelope of a login message (serialize, Base64, RC4, hex, and
// back), and the reference server's login throughput on loopback.
#include <benchmark/benchmark.h>

#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/log.h"
#include "engine/wall_clock.h"
#include "net/message_envelope.h"
#include "net/message_wire.h"
#include "net/proto/MessageData.pb.h"
#include "server/game_server.h"

namespace {

const std::string kKey = "K4827_tavro_secretwork";

protobuf::Login LoginMessage() {
  protobuf::Login login;
  login.set_appid("com.gym.idle");
  login.set_version("1.0.0");
  login.set_clientid("1b4e28ba-2fa1-41d2-883f-0016d3cca427");
  login.set_firstlogintime("03/07/2024 17:05:09");
  return login;
}

void BM_LoginEnvelopeSeal(benchmark::State& state) {
  const protobuf::Login login = LoginMessage();
  for (auto _ : state) benchmark::DoNotOptimize(SealEnvelope(login, kKey));
}
BENCHMARK(BM_LoginEnvelopeSeal);

void BM_LoginEnvelopeOpenAndParse(benchmark::State& state) {
  const std::string envelope = SealEnvelope(LoginMessage(), kKey);
  protobuf::Login parsed;
  for (auto _ : state) {
    std::optional<Bytes> bytes = OpenEnvelope(envelope, kKey);
    benchmark::DoNotOptimize(ParseMessage(*bytes, parsed));
  }
}
BENCHMARK(BM_LoginEnvelopeOpenAndParse);

void BM_LoginEnvelopeRoundTrip(benchmark::State& state) {
  const protobuf::Login login = LoginMessage();
  protobuf::Login parsed;
  for (auto _ : state) {
    std::optional<Bytes> bytes = OpenEnvelope(SealEnvelope(login, kKey), kKey);
    benchmark::DoNotOptimize(ParseMessage(*bytes, parsed));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SealEnvelope(login, kKey).size()));
}
BENCHMARK(BM_LoginEnvelopeRoundTrip);

// One server for every run of the throughput benchmark, in a directory removed at exit.
struct BenchServer {
  BenchServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gym-bench-XXXXXX").string();
    dataDir = mkdtemp(pattern.data());
    engine::log::Configure(engine::log::Level::Warn);
    ServerConfig config;
    config.port = 0;
    config.dataDir = dataDir;
    server = std::make_unique<GameServer>(config, clock);
    std::string error;
    if (!server->Start(&error)) throw std::runtime_error(error);
  }
  ~BenchServer() {
    server->Stop();
    std::filesystem::remove_all(dataDir);
  }
  std::string dataDir;
  engine::ManualWallClock clock{std::chrono::system_clock::time_point(std::chrono::seconds(1709831109))};
  std::unique_ptr<GameServer> server;
};

BenchServer& Server() {
  static BenchServer instance;
  return instance;
}

// Logins of one device after another, each on a kept-alive connection per thread. Each login
// writes the server's record of its device (one SQLite transaction).
void BM_ServerLoginThroughput(benchmark::State& state) {
  BenchServer& bench = Server();
  httplib::Client client("127.0.0.1", bench.server->port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);  // as the game's client does; header and body go out as two writes
  protobuf::Login login = LoginMessage();
  login.set_clientid("bench-device-" + std::to_string(state.thread_index()));
  const httplib::Params form = {{"playerID", ""}, {"messageID", "2001"}, {"messageData", SealEnvelope(login, kKey)}};
  for (auto _ : state) {
    auto res = client.Post("/api/sendMessage", form);
    if (!res || res->status != 200) {
      state.SkipWithError("login failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServerLoginThroughput)->UseRealTime()->Threads(1)->Threads(4)->Threads(64);

}  // namespace
