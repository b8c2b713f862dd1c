// The rating prompt's store page: the address built from the two settings, refused when an edited
// prefix is not a store or web address, and handed to the host's opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "ui/game_review.h"

namespace {

// Covers how the store page address is put together from a prefix and an app id, and what becomes
// of it afterwards. The table test calls StorePageAddress directly. The fixture tests run
// GoodGameGuide on a scene built from the fixture's settings, with an opener that records
// addresses instead of opening them, or with no opener. A log recorder lets them compare what was
// opened with what was written to the log.
TEST(GameReview, StorePageAddress) {
  struct Case {
    const char* prefix;
    const char* appId;
    const char* want;  // "" refused
  };
  // The first rows pin the join: a prefix ending in "id=" takes the id as it is, one with no query
  // gains "?id=", one with another key gains "&id=", and one ending in "?" gains "id=". The scheme
  // matches in either case but is returned as written.
  const Case cases[] = {
      {"https://apps.example.com/details?id=", "com.gym.idle", "https://apps.example.com/details?id=com.gym.idle"},
      {"market://details?id=", "com.gym.idle", "market://details?id=com.gym.idle"},
      {"http://apps.example.com/details", "com.gym.idle", "http://apps.example.com/details?id=com.gym.idle"},
      {"https://apps.example.com/details?hl=en", "com.gym.idle", "https://apps.example.com/details?hl=en&id=com.gym.idle"},
      {"https://apps.example.com/details?hl=en&id=", "com.gym.idle", "https://apps.example.com/details?hl=en&id=com.gym.idle"},
      {"HTTPS://apps.example.com/?", "com.gym.idle", "HTTPS://apps.example.com/?id=com.gym.idle"},
      // An edited app id cannot add query keys or a fragment of its own.
      {"https://apps.example.com/details?id=", "a&b=c#d e", "https://apps.example.com/details?id=a%26b%3Dc%23d%20e"},
      {"file:///etc/passwd?id=", "com.gym.idle", ""},
      {"javascript:alert(1)//?id=", "com.gym.idle", ""},
      {"ftp://apps.example.com/?id=", "com.gym.idle", ""},
      {"apps.example.com/details?id=", "com.gym.idle", ""},
      {"https:///details?id=", "com.gym.idle", ""},
      {"https://", "com.gym.idle", ""},
      {"https://apps.example.com/de tails?id=", "com.gym.idle", ""},
      {"https://apps.example.com/\ndetails?id=", "com.gym.idle", ""},
      {"https://apps.example.com/#x?id=", "com.gym.idle", ""},
      {"", "com.gym.idle", ""},
      {"https://apps.example.com/details?id=", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameReview::StorePageAddress(c.prefix, c.appId), c.want) << c.prefix << " + " << c.appId;
}

class GameReviewTest : public ::testing::Test {
 protected:
  // The scene receives a pointer to the fixture's settings and a callback that captures this, so
  // it must not outlive the fixture. The tests keep it as a local, which is destroyed first.
  engine::Scene MakeScene(bool withOpener) {
    engine::Services services;
    services.settings = &settings;
    if (withOpener) services.openUrl = [this](const std::string& url) { opened.push_back(url); };
    return engine::Scene(services);
  }
  engine::Settings settings;
  std::vector<std::string> opened;
  engine::log::Recorder log;
};

TEST_F(GameReviewTest, OpensTheStorePageOfTheAppThroughTheHostsOpener) {
  settings.Set("store.page_prefix", "https://apps.example.com/details?id=");
  settings.Set("app.id", "com.gym.idle");
  engine::Scene scene = MakeScene(true);
  GameReview::GoodGameGuide(scene);
  // Comparing the whole list also catches an address opened twice.
  ASSERT_EQ(opened, std::vector<std::string>{"https://apps.example.com/details?id=com.gym.idle"});
  EXPECT_TRUE(log.Contains("https://apps.example.com/details?id=com.gym.idle"));
}

TEST_F(GameReviewTest, RefusedPrefixOpensNothingAndStaysOutOfTheLog) {
  settings.Set("store.page_prefix", "file:///home/player/run.sh?id=");
  // An opener is present here, so an empty list means the address was refused, not that nobody
  // could open it.
  engine::Scene scene = MakeScene(true);
  GameReview::GoodGameGuide(scene);
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(log.Contains("run.sh"));
  EXPECT_TRUE(log.Contains("not opened"));
}

TEST_F(GameReviewTest, WithoutAnOpenerOnlyLogsTheAddress) {
  engine::Scene scene = MakeScene(false);
  GameReview::GoodGameGuide(scene);  // the default settings
  // Built from whatever the defaults are, so changing them does not break the test. The check for
  // an empty address comes first because searching the log for an empty text would prove nothing.
  const std::string address = GameReview::StorePageAddress(settings.Get("store.page_prefix"), settings.Get("app.id"));
  ASSERT_FALSE(address.empty());
  EXPECT_TRUE(log.Contains(address));
  EXPECT_TRUE(opened.empty());
}

}  // namespace
