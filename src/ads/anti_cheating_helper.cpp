/*
 * Sends a login to the server and applies the reply to state shared across the game, which then
 * decides whether reward events are put to the server. TrackStartLevelTime starts the login and
 * PBLoginCallBack applies the reply; event requests go through PBRequestManager as well. Apart
 * from that, a local check compares stored install and level times with fixed intervals, and
 * helpers fetch, round and print times. Attach must come before the login reply, because a reply
 * without services is dropped.
 */
#include "ads/anti_cheating_helper.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/http.h"
#include "engine/log.h"
#include "net/login_reply.h"
#include "engine/prefs_store.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "engine/wall_clock.h"
#include "net/pb_request_manager.h"

namespace {

// The time page requests in flight of this game; cancelled when the services they use go away.
struct TimePageRequestGroup {
  engine::HttpRequestGroup group;
};
engine::HttpRequestGroup& TimePageRequests() { return engine::CurrentGameContext().Get<TimePageRequestGroup>().group; }

const char* kInstallTimeKey = "InstallTime";
const char* kSecurityInstallTimeKey = "SecurityInstallTime";
const char* kLevelRecordPrefix = "EventLimitPlayerLv";

double SecondsBetween(LocalDateTime from, LocalDateTime to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void AntiCheatingHelper::Attach(const engine::Services* services) {
  // Pending requests hold the clock pointer of the services they began with, so a change of
  // services cancels them first; attaching the same services again leaves them running.
  if (services != services_()) TimePageRequests().CancelAll();
  services_() = services;
}

void AntiCheatingHelper::ResetState() {
  isServerController() = false;
  isSimple() = false;
  difRatioa() = 0.0f;
  installTime().reset();
}

// ---- login and events ----

void AntiCheatingHelper::TrackStartLevelTime() {
  const bool hasInstallTime = services_() && services_()->prefs &&
                              !services_()->prefs->GetString(kInstallTimeKey).empty();
  if (hasInstallTime) {
    isServerController() = false;
    return;
  }
  if (PBRequestManager::Instance()) PBRequestManager::Instance()->RequestLogin(PBLoginCallBack);
}

void AntiCheatingHelper::PBLoginCallBack(const protobuf::Login& data) {
  if (services_() == nullptr) {
    engine::log::Error("AntiCheatingHelper.PBLoginCallBack: no services attached; the reply is dropped");
    return;
  }
  constexpr const char* kWho = "AntiCheatingHelper.PBLoginCallBack";
  const std::optional<LoginReplyResult> reply = TakeLoginReplyTime(data, *services_(), kSecurityInstallTimeKey, kWho);
  // A reply without a usable time ends here, before any shared value is written, so the earlier
  // state stays whole.
  if (!reply) return;
  installTime() = reply->installTime;
  engine::log::Error("3  installTimeStr ============" + reply->installTimeText + "，Difficulty：" +
                     std::to_string(data.difficulty()) + "，DifRatio：" + ShortestFloatText(data.difratio()));
  TakeLoginReplyDifficulty(data, kWho, &isSimple(), &difRatioa());
  // Set last, once the time and difficulty are in place, as this flag opens onTotalRewardEvent.
  isServerController() = true;
}

void AntiCheatingHelper::onTotalRewardEvent(const std::string& eventName) {
  if (!isServerController()) return;
  if (PBRequestManager::Instance()) PBRequestManager::Instance()->RequestSendEvent(eventName, OnTotalRewardReply);
}

void AntiCheatingHelper::OnTotalRewardReply(const protobuf::SendEvent& data) {
  if (data.eventstatus() == 1 && !data.eventname().empty())
    engine::log::Info("SecurityCheckModule 发送事件=>" + data.eventname());
}

void AntiCheatingHelper::RequestLevelEvent(const std::string& name,
                                           std::function<void(const std::string& passed)> track) {
  if (PBRequestManager::Instance() == nullptr) return;
  PBRequestManager::Instance()->RequestSendEvent(name, [track = std::move(track)](const protobuf::SendEvent& data) {
    if (data.eventstatus() != 1 || data.eventname().empty()) return;
    engine::log::Info("SecurityCheckModule 发送事件2=>" + data.eventname());
    if (track) track(data.eventname());
  });
}

// ---- level pacing ----

bool AntiCheatingHelper::CheckPlayerUp(int32_t playerLevel) {
  if (services_() == nullptr || services_()->prefs == nullptr || services_()->clock == nullptr) return false;
  engine::PreferencesStore& store = *services_()->prefs;
  const RegionalDateFormat forms = RegionalDateFormat::FromSettings(*services_()->settings);
  const LocalDateTime now = CivilLocalNow(*services_()->clock);
  // The record is written before the range check, so level 18 leaves a time for level 19 to
  // measure its gap from, whatever this call returns.
  store.SetString(kLevelRecordPrefix + std::to_string(playerLevel), forms.FormatGeneral(now));
  store.Flush();

  // Also keeps the index below within timeInterval: level 16 reads entry 0 and level 25 entry 9.
  if (playerLevel < 16 || playerLevel > 25) return false;
  const std::string installText = store.GetString(kInstallTimeKey);
  if (installText.empty()) return false;
  const std::optional<LocalDateTime> install = forms.ParseLenient(installText);
  if (!install) return false;
  const double elapsed = SecondsBetween(*install, now);
  // Level 20 reads entry 4, so it needs 43200 s, twelve hours, since install.
  const int32_t required = timeInterval[static_cast<size_t>(playerLevel - 16)];
  engine::log::Info(std::to_string(required) + " 安装与达成事件的间隔 " + ShortestDoubleText(elapsed));
  // Exactly the required time passes. A clock set back before the install time gives a negative
  // elapsed and is held back too.
  if (elapsed < required) return false;

  // Levels 16 to 18 are measured from install alone; from 19 on, the record of the level before
  // must also be at least levelInterval seconds old.
  if (playerLevel > 18) {
    const std::optional<LocalDateTime> previous =
        forms.ParseLenient(store.GetString(kLevelRecordPrefix + std::to_string(playerLevel - 1)));
    if (!previous) return false;
    const double gap = SecondsBetween(*previous, now);
    engine::log::Info("3600s 上一等级与当前等级的间隔 " + ShortestDoubleText(gap));
    if (gap < levelInterval) return false;
  }
  return true;
}

void AntiCheatingHelper::TrackEventWithLevelInterval(int32_t level) {
  // The flag is tested first, so while the server controls events CheckPlayerUp does not run and
  // no level time is recorded.
  if (!isServerController() && CheckPlayerUp(level)) engine::log::Info("TraceEvent Limit");
}

// ---- time utilities ----

AntiCheatingHelper::TimePageResult AntiCheatingHelper::ReadTimePage(std::string_view body) {
  // With exceptions off, malformed text parses to a discarded value, which is not an object and so
  // falls into the error below.
  const nlohmann::json page = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!page.is_object()) return {std::nullopt, "the time page is not a JSON object"};
  const RegionalDateFormat monthFirst = RegionalDateFormat::Invariant();
  LocalDateTime result = GetDummyDate();
  for (size_t i = 0; i < page.size(); ++i) {  // each entry reads the same "t", as the page is defined
    const auto t = page.find("t");
    if (t == page.end()) return {std::nullopt, "the time page has no key \"t\""};
    const std::string text = t->is_string() ? t->get<std::string>() : t->dump();
    const std::optional<LocalDateTime> parsed = monthFirst.ParseLenient(text);
    if (!parsed) return {std::nullopt, "the time page's \"t\" is not a date: " + text};
    result = *parsed;
  }
  return {result, {}};
}

void AntiCheatingHelper::GetNISTDateEx(TimePageHandler done) {
  if (services_() == nullptr || services_()->http == nullptr || services_()->clock == nullptr) {
    done({std::nullopt, "no HTTP client is attached"});
    return;
  }
  std::string url = services_()->settings->Get("server.time_page_url");
  if (url.empty() || url.back() != '/') url += '/';
  url += "gettime.php";
  const engine::WallClock* clock = services_()->clock;
  TimePageRequests().Get(*services_()->http, url, [clock, done = std::move(done)](const engine::HttpResponse& r) {
    if (!r.ok()) {
      engine::log::Warn(r.error);
      // The fallback time comes with an empty error, so to the caller it looks like a time read
      // from the page.
      done({CivilUtcNow(*clock), {}});
      return;
    }
    done(ReadTimePage(r.body));
  });
}

void AntiCheatingHelper::GetNISTDateExString(
    std::function<void(std::optional<std::string> text, const std::string& error)> done) {
  GetNISTDateEx([done = std::move(done)](const TimePageResult& result) {
    if (result.time) done(FormatInvariant(*result.time), {});
    else done(std::nullopt, result.error);
  });
}

int64_t AntiCheatingHelper::GetSecondsWithDate(LocalDateTime time) {
  const int64_t ticks = (time - GetDummyDate()).count();
  constexpr int64_t kPerSecond = 10'000'000;
  int64_t whole = ticks / kPerSecond;
  int64_t rest = ticks % kPerSecond;
  // For example, 0.3 s before 2000 is -3,000,000 ticks: the division gives whole 0 and rest
  // -3,000,000, which become -1 and 7,000,000.
  if (rest < 0) rest += kPerSecond, --whole;  // floor, so rest is the fraction above whole
  // A half goes to the even second: 25,000,000 ticks stay at 2, 35,000,000 become 4. The test is
  // != 0 because a negative odd whole leaves -1.
  if (rest > kPerSecond / 2 || (rest == kPerSecond / 2 && whole % 2 != 0)) ++whole;
  return whole;
}

namespace {

// Without a precision, to_chars writes the fewest digits that read back to the same Number. The
// type matters: 0.1f gives "0.1" as a float, but a long tail of digits if widened to double first.
template <class Number>
std::string Shortest(Number value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  std::string out(text, end);
  if (const size_t e = out.find('e'); e != std::string::npos) out[e] = 'E';  // "1E+20"
  return out;
}

}  // namespace

std::string AntiCheatingHelper::ShortestFloatText(float value) { return Shortest(value); }
std::string AntiCheatingHelper::ShortestDoubleText(double value) { return Shortest(value); }
