// records_size: how large the server's records file grows at its row caps, measured by filling
// a fresh one through ServerRecords (the server's own writer, group commits and checkpoints)
// and reading the sizes of records.sqlite3 and its log off the disk. Rows are written to the cap
// and then past it, so the clients forgotten and the events dropped are replaced as in a
// long-running server. With --texts longest every kept text is as long as the records allow
// (the worst case a client can force); with --texts game they are what the game sends.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include <CLI/CLI.hpp>
#include <date/date.h>

#include "server/server_records.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int64_t kBatch = 20'000;  // writes queued before waiting for them: bounds this program's memory

struct Texts {
  size_t clientId, appId, version, playerId, eventName;
};

double Megabytes(uintmax_t bytes) { return static_cast<double>(bytes) / 1e6; }

uintmax_t SizeOf(const fs::path& path) {
  std::error_code missing;
  const uintmax_t size = fs::file_size(path, missing);
  return missing ? 0 : size;
}

// A client id of the given length: random hex, as device ids are, so the primary-key index
// fills the way it does in service (randomly placed keys leave its pages partly empty).
std::string RandomId(std::mt19937_64& random, size_t length) {
  static const char kHex[] = "0123456789abcdef";
  std::string id(length, '0');
  for (char& c : id) c = kHex[random() & 15];
  return id;
}

// Distinct, increasing times: the row with the oldest time goes first past a cap.
std::string TimeText(int64_t i) {
  const auto start = date::sys_days(date::year(2024) / 3 / 7);
  return date::format("%F %T", start + std::chrono::seconds(i));
}

// The log holds pages not yet copied back into the database, so the database alone lags; what
// the disk holds is all three files.
struct Sizes {
  uintmax_t database = 0, log = 0, shared = 0;
  uintmax_t total() const { return database + log + shared; }
};

Sizes Measure(const fs::path& file) {
  return {SizeOf(file), SizeOf(file.string() + "-wal"), SizeOf(file.string() + "-shm")};
}

void Print(const char* when, int64_t rows, const Sizes& sizes, const Sizes& peak) {
  std::printf("  %-13s %9lld rows: database %7.1f MB + log %5.1f MB + index %4.1f MB = %7.1f MB; largest so far %7.1f MB\n",
              when, static_cast<long long>(rows), Megabytes(sizes.database), Megabytes(sizes.log),
              Megabytes(sizes.shared), Megabytes(sizes.total()), Megabytes(peak.total()));
}

// Writes `count` rows through records, in batches, noting the largest the files were between batches.
template <typename WriteOne>
void Fill(ServerRecords& records, const fs::path& file, int64_t from, int64_t count, Sizes& peak, WriteOne write) {
  for (int64_t done = 0; done < count;) {
    const int64_t batch = std::min(kBatch, count - done);
    for (int64_t i = 0; i < batch; ++i) write(from + done + i);
    records.Flush();
    done += batch;
    const Sizes now = Measure(file);
    if (now.total() > peak.total()) peak = now;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"records_size: the size of gym-server's records file at its row caps"};
  int64_t maxClients = 1'000'000, maxEvents = 1'000'000;
  double past = 0.25;
  std::string texts = "longest";
  std::string dir;
  app.add_option("--max-clients", maxClients, "the clients cap (the server's default)")->check(CLI::Range(int64_t{1}, int64_t{1'000'000'000}));
  app.add_option("--max-events", maxEvents, "the events cap (the server's default)")->check(CLI::Range(int64_t{1}, int64_t{1'000'000'000}));
  app.add_option("--past", past, "rows written past each cap, as a share of it")->check(CLI::Range(0.0, 10.0));
  app.add_option("--texts", texts, "longest: every text at the records' limit; game: what the game sends")
      ->check(CLI::IsMember({"longest", "game"}));
  app.add_option("--dir", dir, "folder for the records (default: a fresh one under the temporary folder, removed after)");
  CLI11_PARSE(app, argc, argv);

  const bool longest = texts == "longest";
  const size_t max = ServerRecords::kMaxTextBytes;
  // The game: a 36-character advertising id, "com.gym.idle", a short version, no player id, "total_reward".
  const Texts lengths = longest ? Texts{max, max, max, max, max} : Texts{36, 12, 5, 0, 12};
  const bool ownDir = dir.empty();
  if (ownDir) {
    std::string pattern = (fs::temp_directory_path() / "gym-records-size-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    dir = pattern;
  }
  const fs::path file = fs::path(dir) / "records.sqlite3";
  fs::remove(file);
  fs::remove(file.string() + "-wal");
  fs::remove(file.string() + "-shm");

  std::string error;
  auto records = ServerRecords::Open(file.string(), {maxClients, maxEvents}, &error);
  if (!records) {
    std::cerr << "records_size: " << error << "\n";
    return 1;
  }
  std::printf("records_size: caps %lld clients, %lld events; texts: %s (client id %zu, app %zu, version %zu, "
              "player %zu, event name %zu bytes)\n",
              static_cast<long long>(maxClients), static_cast<long long>(maxEvents), texts.c_str(), lengths.clientId,
              lengths.appId, lengths.version, lengths.playerId, lengths.eventName);
  const auto start = Clock::now();
  std::mt19937_64 random(20240307);
  const std::string appId(lengths.appId, 'a'), version(lengths.version, 'v'), playerId(lengths.playerId, 'p');
  const std::string eventName = longest ? std::string(lengths.eventName, 'e') : "total_reward";
  Sizes peak;
  auto login = [&](int64_t i) {
    records->RecordLoginLater({RandomId(random, lengths.clientId), appId, version, playerId}, TimeText(i),
                              [](std::optional<std::string>) {});
  };
  auto event = [&](int64_t i) {
    records->RecordEventLater(RandomId(random, lengths.clientId), eventName, true, TimeText(i), [](bool) {});
  };

  std::printf("clients:\n");
  Fill(*records, file, 0, maxClients, peak, login);
  Print("at the cap", records->ClientCount(), Measure(file), peak);
  const auto extraClients = static_cast<int64_t>(past * static_cast<double>(maxClients));
  Fill(*records, file, maxClients, extraClients, peak, login);
  Print("past the cap", records->ClientCount(), Measure(file), peak);

  std::printf("events (beside the clients):\n");
  Fill(*records, file, 0, maxEvents, peak, event);
  Print("at the cap", records->EventCount(), Measure(file), peak);
  const auto extraEvents = static_cast<int64_t>(past * static_cast<double>(maxEvents));
  Fill(*records, file, maxEvents, extraEvents, peak, event);
  Print("past the cap", records->EventCount(), Measure(file), peak);

  records.reset();  // the last connection copies the log back and removes it
  const Sizes closed = Measure(file);
  std::printf("closed: database %.1f MB (%.0f bytes a client and an event), log %.1f MB; largest on disk during the run "
              "%.1f MB; %.0f s\n",
              Megabytes(closed.database), static_cast<double>(closed.database) / static_cast<double>(std::max(maxClients, maxEvents)),
              Megabytes(closed.log), Megabytes(peak.total()), std::chrono::duration<double>(Clock::now() - start).count());
  if (ownDir) fs::remove_all(dir);
  return 0;
}
