/*
 * Builds the store page address from two settings and hands it to the scene's URL opener.
 * StorePageAddress is the gate: it returns either a complete address or an empty string, and
 * GoodGameGuide opens nothing on empty.
 */
#include "ui/game_review.h"

#include <cctype>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"

namespace {

constexpr std::string_view kPrefixKey = "store.page_prefix";
constexpr std::string_view kAppIdKey = "app.id";

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Web pages, or the store app's own scheme (what the default prefix uses); anything else could
// start a local program or read a file.
bool IsAllowedScheme(std::string_view scheme) {
  return EqualsIgnoringCase(scheme, "https") || EqualsIgnoringCase(scheme, "http") ||
         EqualsIgnoringCase(scheme, "market");
}

bool IsAcceptablePrefix(std::string_view prefix) {
  // Bytes up to 0x20 cover space and control characters; a '#' would turn the appended id into
  // part of a fragment.
  for (char c : prefix) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '#') return false;
  }
  const size_t colon = prefix.find("://");
  if (colon == std::string_view::npos || !IsAllowedScheme(prefix.substr(0, colon))) return false;
  const std::string_view rest = prefix.substr(colon + 3);
  const size_t hostEnd = rest.find_first_of("/?");
  return hostEnd != 0 && !rest.empty();
}

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // A plain char may be negative, which std::isalnum does not accept and which would give a
    // wrong index after the shift below.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      // High half first, then low: '&' is 0x26 and becomes "%26", so it can't start another query
      // parameter.
      out += kHex[u >> 4];
      out += kHex[u & 0x0F];
    }
  }
  return out;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string GameReview::StorePageAddress(std::string_view prefix, std::string_view appId) {
  if (appId.empty() || !IsAcceptablePrefix(prefix)) return {};
  std::string address(prefix);
  if (!EndsWith(prefix, "?id=") && !EndsWith(prefix, "&id=")) {
    if (prefix.find('?') == std::string_view::npos) {
      address += '?';
    } else if (!EndsWith(prefix, "?") && !EndsWith(prefix, "&")) {
      address += '&';
    }
    address += "id=";
  }
  return address + PercentEncoded(appId);
}

void GameReview::GoodGameGuide(engine::Scene& scene) {
  const engine::Services& services = scene.services();
  if (!services.settings) {
    engine::log::Error("Store page: no settings, the page is not opened");
    return;
  }
  const std::string address =
      StorePageAddress(services.settings->Get(kPrefixKey), services.settings->Get(kAppIdKey));
  if (address.empty()) {
    // The values themselves stay out of the log: an edited setting may hold anything.
    engine::log::Warn("Store page: store.page_prefix or app.id is not a usable store address, the page is not opened");
    return;
  }
  engine::log::Info("Store page: " + address);
  // The opener may be unset, in which case the log line above is the whole effect.
  if (services.openUrl) services.openUrl(address);
}
