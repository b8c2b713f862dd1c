/*
 * Applies a login reply in two independent steps. The time step parses the first login time by the
 * device's locale, stores it rewritten in that locale's general form and returns both. The
 * difficulty step writes straight into the caller's variables.
 */
#include "net/login_reply.h"

#include <cstdio>

#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "net/proto/MessageData.pb.h"

std::string IgnoredDifRatioMessage(const char* who, float value) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return std::string(who) + ": the login reply's difRatio " + text + " is outside 0 to " +
         std::to_string(static_cast<int>(kMaxDifRatio)) + "; keeping the previous one";
}

std::optional<LoginReplyResult> TakeLoginReplyTime(const protobuf::Login& data, const engine::Services& services,
                                                   const char* storeKey, const char* who) {
  const RegionalDateFormat forms = RegionalDateFormat::FromSettings(*services.settings);
  const std::optional<LocalDateTime> parsed = forms.ParseLenient(data.firstlogintime());
  if (!parsed) {
    engine::log::Error(std::string(who) + ": firstLoginTime \"" + data.firstlogintime() +
                       "\" is not a date and time");
    return std::nullopt;
  }
  LoginReplyResult result{*parsed, forms.FormatGeneral(*parsed)};
  // Reached only after a successful parse, so a bad reply leaves the stored text alone. The text
  // has whole seconds, while result.installTime keeps any fraction.
  services.prefs->SetString(storeKey, result.installTimeText);
  return result;
}

void TakeLoginReplyDifficulty(const protobuf::Login& data, const char* who, bool* isSimple, float* difRatioa) {
  *isSimple = data.difficulty() == 1;
  // NaN fails this test too, and the caller's previous ratio then stays while isSimple has already
  // been updated.
  if (IsUsableDifRatio(data.difratio()))
    *difRatioa = data.difratio();
  else
    engine::log::Warn(IgnoredDifRatioMessage(who, data.difratio()));
}
