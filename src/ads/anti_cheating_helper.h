#pragma once
// The attribution gate: the game's state set by the login reply, and static operations.
// At start-up it sends the login; the reply decides whether the server controls event
// reporting (isServerController), whether the player gets the simple mode (isSimple) and the
// experience damping ratio (difRatioa). While server-controlled, events are first sent to the
// server. It also offers a level-pacing check and time utilities that no flow calls.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/game_context.h"
#include "net/date_time_forms.h"
#include "net/proto/MessageData.pb.h"

namespace engine {
struct Services;
}

struct AntiCheatingHelper;

// The values AntiCheatingHelper keeps for its game (engine/game_context.h).
struct AntiCheatingHelperShared {
  bool isServerController = false;
  bool isSimple = false;
  float difRatioa = 0.0f;
  std::optional<LocalDateTime> installTime{};
  const engine::Services* services_ = nullptr;
};

struct AntiCheatingHelper {
 public:
  static AntiCheatingHelperShared& Shared() { return engine::CurrentGameContext().Get<AntiCheatingHelperShared>(); }
  // ---- state, read by the game ----
  static bool& isServerController() { return Shared().isServerController; }  // a login reply has been applied
  static bool& isSimple() { return Shared().isSimple; }  // the last applied reply had difficulty 1
  static float& difRatioa() { return Shared().difRatioa; }  // experience damping ratio of the last reply
  static std::optional<LocalDateTime>& installTime() { return Shared().installTime; }  // the last applied reply's install time

  static constexpr int32_t levelInterval = 3600;  // seconds between two paced levels
  // Minimum seconds from install to reaching total levels 16 to 25.
  static constexpr std::array<int32_t, 10> timeInterval = {3600,  7200,  10800,  21600,  43200,
                                                           64800, 86400, 129600, 172800, 216000};

  // The services (store, clock, settings, HTTP) the static operations use; the analytics
  // service attaches its scene's at creation and detaches them when it ends.
  static void Attach(const engine::Services* services);
  // Back to the start state of a process (for tests and tools that run several games).
  static void ResetState();

  // ---- login and events ----
  // Sends the login unless the store's "InstallTime" holds a text; then only clears
  // isServerController.
  static void TrackStartLevelTime();
  // Applies a login reply; a firstLoginTime that is not a date stops it with nothing changed.
  static void PBLoginCallBack(const protobuf::Login& data);
  // While server-controlled, asks the server about the event; a positive answer is only logged.
  static void onTotalRewardEvent(const std::string& eventName);

  // The server half of the ads manager's level rule, for it to call while server-controlled:
  // asks the server about the level event; a reply with eventStatus 1 and a name logs
  // "SecurityCheckModule 发送事件2=>" and the name, and hands the reply's name (not the one
  // sent) to track. Any other reply does nothing.
  static void RequestLevelEvent(const std::string& name, std::function<void(const std::string& passed)> track);

  // ---- level pacing (no flow calls these) ----
  // Records now under "EventLimitPlayerLv<level>" and tells whether the level was reached no
  // sooner than its interval after install and, above 18, an hour after the previous level.
  // A missing or unreadable record of the previous level holds the level back (false).
  static bool CheckPlayerUp(int32_t playerLevel);
  static void TrackEventWithLevelInterval(int32_t level);

  // ---- time utilities (no flow calls these) ----
  struct TimePageResult {
    std::optional<LocalDateTime> time;  // none: error says why
    std::string error;
  };
  using TimePageHandler = std::function<void(const TimePageResult& result)>;
  // Reads the time page "gettime.php" of the game's time server (setting
  // "server.time_page_url"). Asynchronous, so no frame waits on the network: done runs on the
  // main thread when the page has been read. A failed request logs its message and gives the
  // current UTC time; a page that is not a JSON object with a readable "t" gives an error.
  static void GetNISTDateEx(TimePageHandler done);
  static void GetNISTDateExString(std::function<void(std::optional<std::string> text, const std::string& error)> done);
  static void GetUtcTime(TimePageHandler done) { GetNISTDateEx(std::move(done)); }
  static void GetUtcTimeString(std::function<void(std::optional<std::string> text, const std::string& error)> done) {
    GetNISTDateExString(std::move(done));
  }
  // The reading rule of the time page's body: 2000-01-01 for an empty object.
  static TimePageResult ReadTimePage(std::string_view body);
  static std::string UtcNowToString(LocalDateTime utc) { return FormatInvariant(utc); }
  static LocalDateTime GetDummyDate() { return MakeLocalDateTime(2000, 1, 1); }
  // Seconds from 2000-01-01 00:00:00 to time, rounded to the nearest, ties to even.
  static int64_t GetSecondsWithDate(LocalDateTime time);

  // The shortest decimal text that reads back as value ("0.5", "1E+20").
  static std::string ShortestFloatText(float value);
  static std::string ShortestDoubleText(double value);

 private:
  static void OnTotalRewardReply(const protobuf::SendEvent& data);
  static const engine::Services*& services_() { return Shared().services_; }
};
