// The screen in the states a player reaches (a new game, each panel open, each world, the longest
// numbers; each in every language the game ships, and in English also with a banner along the
// bottom), checked over the game's UI trees as the desktop front end lays them out on a 540 × 960
// screen: every text fits its box at its own size and in its language's font and is at least
// 14 px tall, every control a finger can reach is whole on the screen and nothing (another
// control, an ad) lies over it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/simulated_ad_screen.h"
#include "app/host/coaster_session.h"
#include "engine/language.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "screen_layout_check.h"
#include "simulation/gym_scene_manager.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameOptions;
using testing_support::TestGame;

// A saved world 1 some way in, its first-time hints done, so that only what the state opens shows.
void Played(SaveData& s, int32_t totalLevel) {
  s.TotalLevel = totalLevel;
  s.FTUE_CompleteUpgradeIn15Second = s.FTUE_CompleteFirstTotalLevelUp = true;
  s.FTUE_CompleteFirstMulti3Bonus = s.FTUE_CompleteFirstDoubleBonus = s.FTUE_CompleteClickFitnessPanel = true;
}

// Every world open and played, at the top levels, with the widest numbers the labels show.
void Longest(engine::PreferencesStore& store, int32_t world) {
  for (int32_t w = 1; w <= 4; ++w) {
    store.SetInt("CurrentWorldIndex", w);
    SaveData s(store);
    s.Load();
    Played(s, 121);
    s.Gold = 8.888e8f;  // "888.8M": six of the widest characters
    s.Gem = 888888;
    s.TicketLevel = s.SpeedLevel = s.EquipmentLevel = 71;
    s.NewComeFrequencyLevel = s.WaitLineCapacityLevel = 19;
    s.EnergyDrinkLevel = s.AirConditionLevel = s.BathRoomLevel = 19;
    s.ManagerLevel = 11;
    for (int32_t t = 1; t <= 11; ++t) s.SetCustomerLevel(t, 888);
    s.Save();
  }
  store.SetInt("CurrentWorldIndex", world);
}

struct LayoutState {
  std::string name;
  std::function<void(engine::PreferencesStore&)> prepare;  // the save the game starts from
  std::function<void(GymSceneManager&)> open;              // what the player opened, after openAt
  std::vector<std::string> settings;
  double openAt = 3.0;       // seconds of play; 0: at start-up, before any banner has loaded
  bool hidesBanner = false;  // a panel with a native ad, opened once the banner shows
  std::string shows;         // an object the state must show (the ad it is about)
};

GameOptions OptionsFor(const LayoutState& state, bool banner, const std::string& language) {
  GameOptions options;
  options.withAdsManager = true;
  options.prepareStore = state.prepare;
  options.settings = state.settings;
  options.settings.push_back("ui.language=" + language);
  options.settings.push_back(std::string("ads.direct.banner.fill=") + (banner ? "1" : "0"));
  options.settings.push_back(std::string("ads.mediation.banner.fill=") + (banner ? "1" : "0"));
  return options;
}

auto AtLevel(int32_t level) {
  return [level](engine::PreferencesStore& store) {
    SaveData s(store);
    s.Load();
    Played(s, level);
    s.Save();
  };
}
void FullBar(engine::PreferencesStore& store) {
  SaveData s(store);
  s.Load();
  Played(s, 3);
  s.CurrentTicketCount = 1e6f;
  s.Save();
}
auto LongestIn(int32_t world) {
  return [world](engine::PreferencesStore& store) { Longest(store, world); };
}

std::vector<LayoutState> States() {
  std::vector<LayoutState> states = {
      {"NewGame", nullptr, nullptr},
      {"Offers",
       AtLevel(12),
       [](GymSceneManager& gym) {
         gym.OnSetFreeLevelUpButton(true);
         gym.ShowDoubleBonusADEntrance(1);
         gym.screen.DoubleBonusCountingDownText->gameObject()->SetActive(true);
       }},
      {"Settings", nullptr, [](GymSceneManager& gym) { gym.ClickOpenSettingPanelButton(); }},
      {"ShopManager", AtLevel(2), [](GymSceneManager& gym) { gym.OpenShopPanel(1); }},
      {"ShopMembers", AtLevel(2), [](GymSceneManager& gym) { gym.OpenShopPanel(2); }},
      {"ShopClub", AtLevel(2), [](GymSceneManager& gym) { gym.OpenShopPanel(3); }},
      {"Worlds", AtLevel(42), [](GymSceneManager& gym) { gym.ClickOpenWorldSelectionPanelButton(); }},
      // The first native ad is asked for 3 s after start and takes up to 2 s to come.
      {"LevelUpNativeAd", FullBar, [](GymSceneManager& gym) { gym.ClickLevelUpButton(); }, {"ads.direct.native.fill=1"},
       6.0, true, "LevelUpNativeAds"},
      {"LevelUpMediumRectangle", FullBar, [](GymSceneManager& gym) { gym.ClickLevelUpButton(); },
       {"ads.direct.native.fill=0"}, 3.0, true, "AdMRec"},
      {"OfflineRewardNativeAd", AtLevel(3), [](GymSceneManager& gym) { gym.ShowOfflineRewardPanel(); },
       {"ads.direct.native.fill=1"}, 6.0, true, "OffLineNativeAds"},
      // "Welcome back" at start-up; the banner loads while it is open, over the medium rectangle's strip.
      {"OfflineRewardAtStart", AtLevel(3), [](GymSceneManager& gym) { gym.ShowOfflineRewardPanel(); },
       {"ads.direct.native.fill=0"}, 0.0, false, "AdMRec"},
      {"DoubleBonus", AtLevel(3),
       [](GymSceneManager& gym) {
         gym.ShowDoubleBonusADEntrance(1);
         gym.ClickADDoubleBonusButton();
       }},
      {"DoubleBonusExp", AtLevel(3),
       [](GymSceneManager& gym) {
         gym.ShowDoubleBonusADEntrance(2);
         gym.ClickADDoubleBonusButton();
       }},
      {"DoubleBonusSpeed", AtLevel(3),
       [](GymSceneManager& gym) {
         gym.ShowDoubleBonusADEntrance(3);
         gym.ClickADDoubleBonusButton();
       }},
      // The longest description: the cap of a manager of level 11 reached.
      {"OfflineRewardCapped", AtLevel(3),
       [](GymSceneManager& gym) {
         gym.offLineRewardCapped = true;
         gym.offLineRewardSeconds = 2 * 3600 + 50 * 60;
         gym.ShowOfflineRewardPanel();
       },
       {"ads.direct.native.fill=1"}, 6.0, true, "OffLineNativeAds"},
      {"GemPlus", nullptr, [](GymSceneManager& gym) { gym.ClickGemPlusButton(); }},
      {"CheckIn", nullptr, [](GymSceneManager& gym) { gym.screen.SignInButton->onClick.Invoke(); }},
      {"Wheel", nullptr, [](GymSceneManager& gym) { gym.screen.TurnTableButton->onClick.Invoke(); }},
      {"Rating", AtLevel(6), [](GymSceneManager& gym) { gym.screen.RatingPanel->SetActive(true); }},
  };
  for (int32_t world = 1; world <= 4; ++world) {
    const std::string w = std::to_string(world);
    states.push_back({"LongestWorld" + w, LongestIn(world), nullptr});
    states.push_back({"LongestWorld" + w + "Shop", LongestIn(world),
                      [](GymSceneManager& gym) { gym.OpenShopPanel(2); }});
    states.push_back({"LongestWorld" + w + "Club", LongestIn(world),
                      [](GymSceneManager& gym) { gym.OpenShopPanel(3); }});
    states.push_back({"LongestWorld" + w + "Worlds", LongestIn(world),
                      [](GymSceneManager& gym) { gym.ClickOpenWorldSelectionPanelButton(); }});
  }
  return states;
}

struct LayoutCase {
  LayoutState state;
  bool banner;
  std::string language;
};

// A banner moves the screen's lower part up as a whole and changes no text's box: the other
// languages are checked without it, English with and without.
std::vector<LayoutCase> Cases() {
  std::vector<LayoutCase> cases;
  for (const std::string& language : engine::ShippedLanguages())
    for (const LayoutState& state : States())
      for (bool banner : {false, true})
        if (!banner || language == engine::kFallbackLanguage) cases.push_back({state, banner, language});
  return cases;
}

// "pt-BR" → "ptBR": test names take letters, digits and underscores.
std::string NamePart(const std::string& language) {
  std::string out;
  for (char c : language)
    if (c != '-') out += c;
  return out;
}

// What drifts or flies over the screen by design: the floating coin, the gain texts.
const std::vector<std::string> kMoving = {"ADFloatingButton", "ScreenEffectPanelTransform", "ScreenEffectFrontTransform"};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.state.name << (c.banner ? " with a banner" : "") << " in " << c.language;
}

class ScreenLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScreenLayout, TextsFitAndControlsAreFree) {
  static layout_check::Fonts fonts;
  if (!fonts.ready()) GTEST_SKIP() << "no font to measure texts with";
  const LayoutCase& c = GetParam();
  if ((c.language == "ja" || c.language == "zh-Hans") && !fonts.text().hasCjkFont())
    GTEST_SKIP() << "no CJK font (fonts-noto-cjk) to measure " << c.language << " texts with";
  TestGame game(OptionsFor(c.state, c.banner, c.language));
  ASSERT_EQ(game.scene().services().localization->language(), c.language);
  game.RunFrames(1);
  game.RunSeconds(c.state.openAt);
  if (c.state.open) c.state.open(game.gym());
  game.RunSeconds(3.0);  // the panel's native ad or medium rectangle comes after 1.25 s, a banner within 2 s

  SimulatedAdScreen* ads = SimulatedAdScreen::instance();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->IsViewVisible("direct", "banner") || ads->IsViewVisible("mediation", "banner"),
            c.banner && !c.state.hidesBanner)
      << "the state shows the banner it is meant to";
  if (!c.state.shows.empty()) {
    engine::GameObject* shown = game.gym().screen.UICanvas->FindDeep(c.state.shows);
    if (!shown) shown = game.scene().Find("AdServices")->FindDeep(c.state.shows);
    ASSERT_NE(shown, nullptr) << c.state.shows;
    EXPECT_TRUE(shown->activeInHierarchy()) << c.state.shows << " is what this state is about";
  }
  const layout_check::Findings findings = layout_check::CheckScreen(game.scene(), fonts, kMoving);
  EXPECT_GT(findings.textsChecked, 10);
  EXPECT_GT(findings.controlsChecked, 0);
  for (const std::string& f : findings.texts) ADD_FAILURE() << f;
  for (const std::string& f : findings.controls) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(States, ScreenLayout, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return NamePart(info.param.language) + "_" + info.param.state.name +
                                  (info.param.banner ? "WithBanner" : "");
                         });

// A text with Japanese or Chinese characters is measured in the CJK font, whose characters are
// one em wide (the Latin font has none of them and would measure its boxes); a text without them
// keeps the Latin font's measure in every language.
TEST(LayoutFonts, CjkTextsAreMeasuredInTheCjkFontAndOthersInTheLatinOne) {
  static layout_check::Fonts fonts;
  if (!fonts.ready() || !fonts.text().hasCjkFont()) GTEST_SKIP() << "no Latin or no CJK font";
  auto width = [](const std::string& text, const std::string& language) {
    desktop::TextRequest request;
    request.text = text;
    request.pixelSize = 20;
    request.language = language;
    return fonts.text().MeasureWidth(request);
  };
  for (const char* language : {"ja", "zh-Hans", "en"}) {
    SCOPED_TRACE(language);
    EXPECT_NEAR(width("設定言語", language), 80, 2);
    EXPECT_EQ(width("Lv.888 +1.5K", language), width("Lv.888 +1.5K", ""));
  }
}

// The roller-coaster's screen after a few upgrades, in every language.
class CoasterScreenLayout : public ::testing::TestWithParam<std::string> {};

TEST_P(CoasterScreenLayout, TextsFitAndControlsAreFree) {
  static layout_check::Fonts fonts;
  if (!fonts.ready()) GTEST_SKIP() << "no font to measure texts with";
  if ((GetParam() == "ja" || GetParam() == "zh-Hans") && !fonts.text().hasCjkFont())
    GTEST_SKIP() << "no CJK font (fonts-noto-cjk) to measure " << GetParam() << " texts with";
  engine::Settings settings;
  std::string error;
  ASSERT_TRUE(settings.Override("ui.language=" + GetParam(), &error)) << error;
  CoasterOptions options;
  options.contentDir = testing_support::ContentDir();
  std::unique_ptr<CoasterSession> coaster = CoasterSession::Create(options, settings, &error);
  ASSERT_NE(coaster, nullptr) << error;
  ASSERT_EQ(coaster->scene().services().localization->language(), GetParam());
  for (int frame = 0; frame < 240; ++frame) {
    if (frame % 30 == 10) coaster->PressControl("CarsButton");
    coaster->Frame(1.0f / 60.0f);
  }
  const layout_check::Findings findings = layout_check::CheckScreen(coaster->scene(), fonts);
  EXPECT_GT(findings.textsChecked, 5);
  for (const std::string& f : findings.texts) ADD_FAILURE() << f;
  for (const std::string& f : findings.controls) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Languages, CoasterScreenLayout, ::testing::ValuesIn(engine::ShippedLanguages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return NamePart(info.param); });

// The double bonus entrance near the screen's right edge pulses, and its "x2" badge against it:
// at no moment of the pulse does the badge reach past the screen, where a window the phone's
// shape would cut it.
TEST(ScreenLayoutMoments, TheDoubleBonusBadgeStaysOnTheScreenWhileItPulses) {
  TestGame game(GameOptions{});
  game.RunFrames(1);
  GymSceneManager& gym = game.gym();
  gym.ShowDoubleBonusADEntrance(1);
  const auto* badge = gym.screen.ADDoubleBonusMultiBadge->GetComponent<engine::RectTransform>();
  const auto* ring = gym.screen.ADDoubleProcessImage->gameObject()->GetComponent<engine::RectTransform>();
  float right = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    game.RunFrames(1);
    for (const engine::RectTransform* rect : {badge, ring}) {
      const engine::Rect r = rect->ScreenRect();
      right = std::max(right, r.xMax());
      EXPECT_TRUE(r.xMin() >= 0.0f && r.yMin() >= 0.0f && r.xMax() <= 540.0f && r.yMax() <= 960.0f)
          << rect->gameObject()->name << " at frame " << frame << ": " << r.xMin() << ", " << r.yMin() << " to "
          << r.xMax() << ", " << r.yMax();
    }
  }
  EXPECT_GT(right, 500.0f) << "the entrance is near the edge, as the check assumes";
}

}  // namespace
