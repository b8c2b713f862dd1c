// The screen in the states a player reaches (a new game, each panel open, each world, the longest
// numbers; each in every language the game ships, and in English also with a banner along the
// bottom), checked over the game's UI trees as the desktop front end lays them out on a 540 × 960
// screen: every text fits its box at its own size and in its language's font and is at least
// 14 px tall, every control a finger can reach is whole on the screen and nothing (another
// control, an ad) lies over it. The screen is also drawn by the desktop renderer, and
// every shown text stands out from what is drawn behind it (TextContrast below).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/simulated_ad_screen.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/frame_renderer.h"
#include "app/desktop/offscreen_target.h"
#include "app/desktop/portrait_fit.h"
#include "app/desktop/text_fit.h"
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

// Text contrast, measured on the drawn frame. The screen is drawn twice through the desktop
// renderer: as it is, and with every text left out. A text's background is the median pixel (by
// luminance) of the second picture over the rect its letters take: what lies behind the letters,
// a button's face or the gym, without the letters' own pixels or their anti-aliased edges in
// the sample. The letters' colour is the one the renderer tints them in, laid over that
// background by its opacity (the glyphs' insides are drawn in exactly that colour; measuring
// them off the picture would mix in the edges). A light text gets the renderer's dark outline,
// black at three quarters over the background, and its letters are read against that where it
// beats the background. A text whose rect the two pictures do not tell apart is not seen (under
// something drawn over it) and not checked. WCAG's relative luminance and ratio; the floor is
// 4.5:1, 3:1 for a text drawn 24 px or taller. Every language is drawn: a text's colour does not
// change with it, but its letters' rect, and so what lies behind them, does.
constexpr double kLeastContrast = 4.5, kLeastLargeContrast = 3.0;
constexpr float kLargeTextPixels = 24.0f;
constexpr int kWidth = 540, kHeight = 960;

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
double RelativeLuminance(const engine::Color& c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double ContrastRatio(const engine::Color& a, const engine::Color& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
engine::Color Over(const engine::Color& top, float alpha, const engine::Color& under) {
  return {top.r * alpha + under.r * (1.0f - alpha), top.g * alpha + under.g * (1.0f - alpha),
          top.b * alpha + under.b * (1.0f - alpha), 1.0f};
}
std::string Hex(const engine::Color& c) {
  char out[8];
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  std::snprintf(out, sizeof(out), "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return out;
}

// One hidden window's GL context and the front end's renderer for the whole test program.
class Painter {
 public:
  static Painter& Get() {
    static Painter painter;
    return painter;
  }
  const std::string& error() const { return error_; }
  desktop::RgbaImage Draw(engine::Scene& scene) {
    const engine::Vec2 size(kWidth, kHeight);
    target_.Bind();
    renderer_.Render(scene, desktop::PortraitArea(size), size);
    renderer_.ui().EndFrame();
    return target_.Read();
  }

 private:
  Painter() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const desktop::WindowOptions options = desktop::RenderOnlyWindow(kWidth, kHeight);
    if (!window_.Open(options, &error_)) return;
    if (!renderer_.Init(testing_support::ContentDir(), &error_) || !target_.Create(kWidth, kHeight, &error_)) return;
    error_.clear();
  }
  std::string error_ = "not set up";
  desktop::DesktopWindow window_;
  desktop::FrameRenderer renderer_;
  desktop::OffscreenTarget target_;
};

struct ShownText {
  const engine::Text* label;
  std::string name;
  engine::Rect letters;  // screen pixels, origin bottom-left
  float pixels;          // drawn font size
  bool outline;
};

void CollectTexts(const engine::GameObject& object, float canvasScale, layout_check::Fonts& fonts,
                  std::vector<ShownText>* out) {
  if (!object.activeSelf() || object.isMarkedForDestroy()) return;
  if (object.localScale.x == 0.0f || object.localScale.y == 0.0f) return;
  if (std::find(kMoving.begin(), kMoving.end(), object.name) != kMoving.end()) return;
  if (const auto* label = object.GetComponent<engine::Text>();
      label && label->enabled && !label->text.empty() && label->color.a > 0.0f) {
    // Where the renderer puts the letters (as the layout check places them).
    const engine::UiPlacement placement = engine::ComputeUiPlacement(object);
    const engine::Vec2 box = placement.size * canvasScale;
    const desktop::TextRequest request = desktop::RequestForLabel(*label, box, canvasScale, fonts.text());
    const desktop::TextExtent extent = fonts.text().Measure(request);
    if (extent.width > 0) {
      const float fit = desktop::FitInBox(extent, box);
      const engine::Vec2 scale = glm::abs(placement.scale);
      const engine::Vec2 picture =
          engine::Vec2(static_cast<float>(extent.width), static_cast<float>(extent.height)) * fit;
      const float outline = static_cast<float>(extent.outline) * fit;
      const engine::Vec2 lower = placement.CanvasRect().min() * canvasScale +
                                 desktop::PictureOffsetInBox(request.alignment, box, picture, outline) * scale +
                                 outline * scale;
      const engine::Vec2 size = (picture - 2.0f * outline) * scale;
      out->push_back({label, object.name + " \"" + label->text + "\"", engine::Rect{lower.x, lower.y, size.x, size.y},
                      static_cast<float>(request.pixelSize) * fit * std::min(1.0f, scale.y), request.outline});
    }
  }
  for (const auto& child : object.children()) CollectTexts(*child, canvasScale, fonts, out);
}

void CollectCanvasTexts(const engine::GameObject& object, layout_check::Fonts& fonts, std::vector<ShownText>* out) {
  if (!object.activeSelf() || object.isMarkedForDestroy()) return;
  if (const auto* canvas = object.GetComponent<engine::Canvas>(); canvas && canvas->enabled)
    return CollectTexts(object, canvas->ScaleFactor(), fonts, out);
  for (const auto& child : object.children()) CollectCanvasTexts(*child, fonts, out);
}

engine::Color PixelAt(const desktop::RgbaImage& image, size_t i) {
  return {image.pixels[i * 4] / 255.0f, image.pixels[i * 4 + 1] / 255.0f, image.pixels[i * 4 + 2] / 255.0f, 1.0f};
}

// The texts of the scene that are seen and read below their floor, one line each.
std::vector<std::string> LowContrastTexts(engine::Scene& scene, layout_check::Fonts& fonts, int* checked) {
  std::vector<ShownText> texts;
  for (const auto& root : scene.roots()) CollectCanvasTexts(*root, fonts, &texts);
  Painter& painter = Painter::Get();
  const desktop::RgbaImage drawn = painter.Draw(scene);
  for (const ShownText& t : texts) const_cast<engine::Text*>(t.label)->enabled = false;
  const desktop::RgbaImage behind = painter.Draw(scene);
  for (const ShownText& t : texts) const_cast<engine::Text*>(t.label)->enabled = true;

  std::vector<std::string> out;
  for (const ShownText& t : texts) {
    const int x0 = std::max(0, static_cast<int>(std::floor(t.letters.xMin())));
    const int x1 = std::min(kWidth, static_cast<int>(std::ceil(t.letters.xMax())));
    const int y0 = std::max(0, static_cast<int>(std::floor(t.letters.yMin())));
    const int y1 = std::min(kHeight, static_cast<int>(std::ceil(t.letters.yMax())));
    std::vector<std::pair<double, size_t>> background;  // luminance, pixel
    int differing = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const size_t i = static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x);
        int change = 0;
        for (int k = 0; k < 3; ++k) change += std::abs(drawn.pixels[i * 4 + k] - behind.pixels[i * 4 + k]);
        differing += change > 24;
        background.emplace_back(RelativeLuminance(PixelAt(behind, i)), i);
      }
    if (differing < 4) continue;  // not seen
    // Under a panel (its dimming lies over the screen behind it): the panel is what is read.
    if (const engine::GameObject* top = engine::RaycastUi(scene, t.letters.center())) {
      bool own = false;
      for (const engine::GameObject* o = t.label->gameObject(); o && !own; o = o->parent()) own = o == top;
      if (!own) continue;
    }
    ++*checked;
    std::nth_element(background.begin(), background.begin() + background.size() / 2, background.end());
    const engine::Color back = PixelAt(behind, background[background.size() / 2].second);
    const engine::Color letters = Over(t.label->color, t.label->color.a, back);
    double ratio = ContrastRatio(letters, back);
    if (t.outline) ratio = std::max(ratio, ContrastRatio(letters, Over({0, 0, 0, 1}, 0.75f * t.label->color.a, back)));
    const double floor = t.pixels >= kLargeTextPixels - 0.01f ? kLeastLargeContrast : kLeastContrast;
    if (ratio < floor) {
      char line[200];
      std::snprintf(line, sizeof(line), ": contrast %.2f:1 (%s on %s, %.0f px), below %.1f:1", ratio,
                    Hex(letters).c_str(), Hex(back).c_str(), t.pixels, floor);
      out.push_back(t.name + line);
    }
  }
  return out;
}

class TextContrast : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextContrast, TextsStandOutFromWhatIsDrawnBehindThem) {
  static layout_check::Fonts fonts;
  if (!fonts.ready()) GTEST_SKIP() << "no font to measure texts with";
  if (!Painter::Get().error().empty()) GTEST_SKIP() << "no GL context: " << Painter::Get().error();
  const LayoutCase& c = GetParam();
  if ((c.language == "ja" || c.language == "zh-Hans") && !fonts.text().hasCjkFont())
    GTEST_SKIP() << "no CJK font (fonts-noto-cjk) to place " << c.language << " texts with";
  TestGame game(OptionsFor(c.state, c.banner, c.language));
  game.RunFrames(1);
  game.RunSeconds(c.state.openAt);
  if (c.state.open) c.state.open(game.gym());
  game.RunSeconds(3.0);
  int checked = 0;
  for (const std::string& f : LowContrastTexts(game.scene(), fonts, &checked)) ADD_FAILURE() << f;
  EXPECT_GE(checked, 3) << "texts seen on the drawn screen";
}

INSTANTIATE_TEST_SUITE_P(States, TextContrast, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return NamePart(info.param.language) + "_" + info.param.state.name +
                                  (info.param.banner ? "WithBanner" : "");
                         });

// The check itself: a text faded nearly into what it lies on, and one in the colour of its
// background, are named, and nothing else on the screen is.
TEST(TextContrastCheck, NamesATextThatFadesIntoItsBackground) {
  static layout_check::Fonts fonts;
  if (!fonts.ready()) GTEST_SKIP() << "no font to measure texts with";
  if (!Painter::Get().error().empty()) GTEST_SKIP() << "no GL context: " << Painter::Get().error();
  TestGame game(GameOptions{});
  game.RunSeconds(3.0);
  engine::Text* gold = game.gym().screen.GoldText;
  engine::Text* cost = game.gym().screen.TicketGoldCostText;
  gold->color.a = 0.15f;
  cost->color = engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
  int checked = 0;
  const std::vector<std::string> found = LowContrastTexts(game.scene(), fonts, &checked);
  ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
  EXPECT_EQ(found[0].rfind("GoldText", 0), 0u) << found[0];
  EXPECT_EQ(found[1].rfind("TicketGoldCostText", 0), 0u) << found[1];
}

// The roller-coaster's screen after a few upgrades.
class CoasterTextContrast : public ::testing::TestWithParam<std::string> {};

TEST_P(CoasterTextContrast, TextsStandOutFromWhatIsDrawnBehindThem) {
  static layout_check::Fonts fonts;
  if (!fonts.ready()) GTEST_SKIP() << "no font to measure texts with";
  if ((GetParam() == "ja" || GetParam() == "zh-Hans") && !fonts.text().hasCjkFont())
    GTEST_SKIP() << "no CJK font (fonts-noto-cjk) to place " << GetParam() << " texts with";
  if (!Painter::Get().error().empty()) GTEST_SKIP() << "no GL context: " << Painter::Get().error();
  engine::Settings settings;
  std::string error;
  ASSERT_TRUE(settings.Override("ui.language=" + GetParam(), &error)) << error;
  CoasterOptions options;
  options.contentDir = testing_support::ContentDir();
  std::unique_ptr<CoasterSession> coaster = CoasterSession::Create(options, settings, &error);
  ASSERT_NE(coaster, nullptr) << error;
  for (int frame = 0; frame < 240; ++frame) {
    if (frame % 30 == 10) coaster->PressControl("CarsButton");
    coaster->Frame(1.0f / 60.0f);
  }
  int checked = 0;
  for (const std::string& f : LowContrastTexts(coaster->scene(), fonts, &checked)) ADD_FAILURE() << f;
  EXPECT_GE(checked, 3) << "texts seen on the drawn screen";
}

INSTANTIATE_TEST_SUITE_P(Languages, CoasterTextContrast, ::testing::ValuesIn(engine::ShippedLanguages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return NamePart(info.param); });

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
