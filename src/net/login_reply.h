#pragma once
// What a login reply sets on the device, the same for both receivers of a reply (the gate's
// AntiCheatingHelper and LoginManager): the first login time read in the device's date forms
// and kept in the store, the difficulty, and the experience damping ratio when it is usable.
//
// The reply's difRatio divides the experience of every training by (1 + difRatio). A value
// outside [0, kMaxDifRatio] (NaN, infinity, 1e30, a negative one) would make experience NaN,
// frozen or negative, and a NaN experience is saved and reloads as NaN; such a value is not used.
#include <cmath>
#include <optional>
#include <string>

#include "net/date_time_forms.h"

namespace engine {
struct Services;
}
namespace protobuf {
class Login;
}

inline constexpr float kMaxDifRatio = 100.0f;  // experience at least 1/101 of the base

inline bool IsUsableDifRatio(float value) { return std::isfinite(value) && value >= 0.0f && value <= kMaxDifRatio; }

// The log line that says an unusable difRatio was ignored; who names the receiver.
std::string IgnoredDifRatioMessage(const char* who, float value);

struct LoginReplyResult {
  LocalDateTime installTime{};
  std::string installTimeText;  // as written to the store, in the device's general form
};

// Reads the reply's first login time and writes its general form under storeKey; none, with an
// error naming who, when the time does not read as a date and time (then nothing is changed).
std::optional<LoginReplyResult> TakeLoginReplyTime(const protobuf::Login& data, const engine::Services& services,
                                                   const char* storeKey, const char* who);
// The reply's difficulty, and its difRatio unless that is unusable (then a warning naming who).
void TakeLoginReplyDifficulty(const protobuf::Login& data, const char* who, bool* isSimple, float* difRatioa);
