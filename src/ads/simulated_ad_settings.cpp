// The simulated networks' settings (ads.* rows) and the made-up products of native ads. A host
// has the values checked by Settings::Validate before anything starts; the errors here are for
// settings that were not.
#include <charconv>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/simulated_ad_sdks.h"
#include "engine/settings.h"

// ---- settings ----

std::optional<AdViewer> ParseAdViewer(std::string_view text) {
  // The match is exact and case-sensitive: "Watch" or "watch " gives none, which FromSettings
  // reports while it keeps the default viewer.
  if (text == "watch") return AdViewer::Watch;
  if (text == "close") return AdViewer::Close;
  if (text == "unavailable") return AdViewer::Unavailable;
  return std::nullopt;
}

const char* AdViewerName(AdViewer viewer) {
  switch (viewer) {
    case AdViewer::Watch: return "watch";
    case AdViewer::Close: return "close";
    case AdViewer::Unavailable: return "unavailable";
  }
  // Reached only by a value outside the enumerators, so the result is never null.
  return "watch";
}

namespace {

// The ad lengths: what Settings::Validate takes for them (SettingKind::Seconds).
std::optional<float> ParseSeconds(std::string_view text) {
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number: for "5s" the parse stops at the "s", end falls short of the
  // text's end and the value is refused. Writing !(value >= 0.0) instead of value < 0.0 also
  // refuses NaN, which from_chars can read.
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0.0) || value > engine::kMaxSettingSeconds)
    return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

std::optional<std::pair<float, float>> ParseLatencyRange(std::string_view text) {
  const auto range = engine::ReadSecondsRange(text);
  if (!range) return std::nullopt;
  // Rounding to float can make two close ends equal but cannot swap their order.
  return std::make_pair(static_cast<float>(range->first), static_cast<float>(range->second));
}

// Reading goes on past a bad value, so the result is always complete and usable; the caller learns
// of a problem only from *error.
AdSimulationSettings AdSimulationSettings::FromSettings(const engine::Settings& settings, std::string* error) {
  AdSimulationSettings out;
  auto fail = [error](const std::string& message) {
    // Only the first failure is kept, so the caller must pass an empty string: text left in it
    // would hide every new message. A null error is allowed and drops the messages.
    if (error && error->empty()) *error = message;
  };
  if (auto viewer = ParseAdViewer(settings.Get("ads.viewer")))
    out.viewer = *viewer;
  else
    fail("ads.viewer must be watch, close or unavailable, got '" + settings.Get("ads.viewer") + "'");
  auto seconds = [&](const char* key, float* target) {
    if (auto value = ParseSeconds(settings.Get(key)))
      *target = *value;
    else
      fail(std::string(key) + " must be a number of seconds, got '" + settings.Get(key) + "'");
  };
  seconds("ads.rewarded_length_s", &out.rewardedLength);
  seconds("ads.interstitial_length_s", &out.interstitialLength);
  seconds("ads.close_after_s", &out.closeAfter);
  auto format = [&](const std::string& prefix, AdFormatSimulation* target) {
    // The prefix "ads.direct.native" reads "ads.direct.native.fill" and
    // "ads.direct.native.latency_s".
    const std::string fillKey = prefix + ".fill";
    const std::string latencyKey = prefix + ".latency_s";
    const double fill = settings.GetDouble(fillKey);
    // Both ends count as valid, and NaN fails the comparisons and is reported.
    if (fill >= 0.0 && fill <= 1.0)
      target->fill = static_cast<float>(fill);
    else
      fail(fillKey + " must lie between 0 and 1, got '" + settings.Get(fillKey) + "'");
    if (auto range = ParseLatencyRange(settings.Get(latencyKey))) {
      target->latencyMin = range->first;
      target->latencyMax = range->second;
    } else {
      fail(latencyKey + " must be SECONDS or MIN-MAX seconds, got '" + settings.Get(latencyKey) + "'");
    }
  };
  // Mediation has no native row and direct no mrec row, so those two members keep the defaults of
  // AdFormatSimulation.
  out.mediation.errorText = settings.Get("ads.mediation.error_text");
  format("ads.mediation.banner", &out.mediation.banner);
  format("ads.mediation.mrec", &out.mediation.mrec);
  format("ads.mediation.interstitial", &out.mediation.interstitial);
  format("ads.mediation.rewarded", &out.mediation.rewarded);
  out.direct.errorText = settings.Get("ads.direct.error_text");
  format("ads.direct.banner", &out.direct.banner);
  format("ads.direct.interstitial", &out.direct.interstitial);
  format("ads.direct.rewarded", &out.direct.rewarded);
  format("ads.direct.native", &out.direct.native);
  return out;
}

// ---- native ad products ----

bool LoadNativeAdProducts(const std::string& path, std::vector<NativeAdData>* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the native ad products " + path;
    return false;
  }
  // With exceptions off, a syntax error yields a discarded value, which is not an array, so broken
  // JSON ends in the same message as a wrong top-level type.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_array()) {
    *error = path + ": expected an array of native ad products";
    return false;
  }
  // Gathered apart from *out, so a bad entry leaves the caller's list as it was. An empty array
  // succeeds and empties that list.
  std::vector<NativeAdData> products;
  for (size_t i = 0; i < doc.size(); ++i) {
    const nlohmann::json& e = doc[i];
    // The contains test must come first, as reading a missing key of a const object is undefined.
    // An entry that is not an object yields empty texts and is refused for its missing headline.
    auto text = [&e](const char* key) { return e.contains(key) && e[key].is_string() ? e[key].get<std::string>() : std::string(); };
    NativeAdData ad;
    ad.advertiser = text("advertiser");
    ad.headline = text("headline");
    ad.body = text("body");
    ad.callToAction = text("callToAction");
    ad.iconTexture = text("icon");
    ad.price = text("price");
    ad.store = text("store");
    if (e.contains("images") && e["images"].is_array())
      for (const auto& image : e["images"])
        if (image.is_string()) ad.imageTextures.push_back(image.get<std::string>());
    if (e.contains("starRating") && e["starRating"].is_number()) ad.starRating = e["starRating"].get<double>();
    // The index in the message counts from 0, so the second entry is "product 1".
    if (ad.headline.empty() || ad.starRating < 0.0 || ad.starRating > 5.0) {
      *error = path + ": product " + std::to_string(i) + " needs a headline and a starRating from 0 to 5";
      return false;
    }
    products.push_back(std::move(ad));
  }
  *out = std::move(products);
  return true;
}
