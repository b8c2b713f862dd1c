#pragma once
// The rating prompt's "yes": the app's page in the app store. The page's address is the setting
// store.page_prefix followed by the setting app.id under the query key "id"; both settings can be
// edited, so the address is checked before anything opens it.
#include <string>
#include <string_view>

namespace engine {
class Scene;
}

class GameReview {
 public:
  // Logs the store page's address and hands it to the scene's URL opener (none headless: the log
  // line only). An address that fails StorePageAddress is logged as refused and not opened.
  static void GoodGameGuide(engine::Scene& scene);

  // prefix + "id=" + appId (percent-encoded), joining with "?" or "&" unless the prefix already
  // ends in "?id=" or "&id="; empty when the prefix is not an http, https or market address with a
  // host, holds spaces, control characters or a fragment, or the app id is empty.
  static std::string StorePageAddress(std::string_view prefix, std::string_view appId);
};
