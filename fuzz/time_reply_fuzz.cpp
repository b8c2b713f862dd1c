// The replies of the two time sources, on the same bytes: the public time service's
// ("t=" and ten digits of Unix seconds), which gives the check-in its day, in zones from UTC-11
// to UTC+14; and the game server's time page ({"t":"MM/dd/yyyy HH:mm:ss"}), whose time must
// write and read back to the same second.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/anti_cheating_helper.h"
#include "engine/log.h"
#include "engine/wall_clock.h"
#include "net/date_time_forms.h"
#include "rewards/check_in_rules.h"

namespace {

const char* const kZones[] = {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago", "America/St_Johns", "Asia/Kathmandu"};

void ReadServiceReply(std::string_view reply) {
  const std::optional<int64_t> ticks = ServiceUnixTicks(reply);
  if (!ticks) return;
  if (*ticks < 0 || *ticks % engine::kTicksPerSecond != 0 || *ticks / engine::kTicksPerSecond > 9'999'999'999) __builtin_trap();
  for (const char* zone : kZones) {
    const engine::ManualWallClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(1709831109)), zone);
    const int32_t day = LocalDayOfYearAt(*ticks, clock);
    if (day < 1 || day > 366) __builtin_trap();
  }
}

void ReadTimePage(std::string_view body) {
  const AntiCheatingHelper::TimePageResult page = AntiCheatingHelper::ReadTimePage(body);
  if (!page.time) {
    if (page.error.empty()) __builtin_trap();  // a page that does not read says why
    return;
  }
  (void)AntiCheatingHelper::GetSecondsWithDate(*page.time);
  const std::string text = FormatInvariant(*page.time);
  const AntiCheatingHelper::TimePageResult again = AntiCheatingHelper::ReadTimePage("{\"t\":\"" + text + "\"}");
  if (!again.time || date::floor<std::chrono::seconds>(*again.time) != date::floor<std::chrono::seconds>(*page.time))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadServiceReply(bytes);
  ReadTimePage(bytes);
  return 0;
}
