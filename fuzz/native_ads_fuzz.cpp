// The native-ad products file (content/Ads/NativeAds.json) the simulated ad network loads: what
// loads is fit to show (a headline, a rating bar from 0 to 1), and a refusal says why and
// leaves what was loaded before.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ads/native_ads.h"
#include "ads/simulated_ad_sdks.h"
#include "engine/log.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::Configure(engine::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::WriteScratch("Ads/NativeAds.json", bytes).string();
  std::vector<NativeAdData> products(1);
  products[0].headline = "before";
  std::string error;
  if (!LoadNativeAdProducts(path, &products, &error)) {
    if (error.empty() || products.size() != 1 || products[0].headline != "before") __builtin_trap();
    return 0;
  }
  for (const NativeAdData& ad : products) {
    const float progress = NativeAds::RatingProgress(ad.starRating);
    if (ad.headline.empty() || !(progress >= 0.0f && progress <= 1.0f)) __builtin_trap();
  }
  return 0;
}
