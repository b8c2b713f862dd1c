// The desktop front end's picture, checked as a player would see it: `gym --screenshot` under
// Xvfb with Mesa's software renderer, then the PNG is compared with where the game's own layout
// and camera put things. The same game runs in-process beside it (same seed, same steps, same
// clicks) to say where each control is, what colour it should show, and where the floor lies.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/host/game_session.h"
#include "engine/camera.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "persistence/save_data.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kStepsPerSecond = 60.0;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom

  // The colour at a screen point (pixels, origin bottom-left), 0..1.
  Color At(Vec2 screen) const {
    int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
    int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
  }
};

bool ReadPng(const std::string& path, Picture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) != 0;
}

bool HaveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The same colour under some light: the RGB directions agree and the brightness is near.
struct Likeness {
  float cosine = 0.0f;  // of the angle between the RGB vectors
  float ratio = 0.0f;   // brightness seen / expected
};
Likeness Compare(Color seen, Color expected) {
  engine::Vec3 a(seen), b(expected);
  float la = glm::length(a), lb = glm::length(b);
  if (la <= 0.0f || lb <= 0.0f) return {};
  return {glm::dot(a, b) / (la * lb), la / lb};
}
bool IsLike(Color seen, Color expected, float darkest, float brightest) {
  Likeness l = Compare(seen, expected);
  return l.cosine >= 0.99f && l.ratio >= darkest && l.ratio <= brightest;
}
// The share of a screen rect's pixels that look like a colour (a bevelled button shades its
// colour across the rect, icons and labels cover part of it, a round button leaves corners).
float ShareLookingLike(const Picture& picture, engine::Rect rect, Color expected, float darkest, float brightest) {
  int total = 0, like = 0;
  for (int y = static_cast<int>(rect.yMin()) + 1; y < static_cast<int>(rect.yMax()) - 1; ++y) {
    for (int x = static_cast<int>(rect.xMin()) + 1; x < static_cast<int>(rect.xMax()) - 1; ++x) {
      ++total;
      if (IsLike(picture.At(Vec2(x + 0.5f, y + 0.5f)), expected, darkest, brightest)) ++like;
    }
  }
  return total > 0 ? static_cast<float>(like) / static_cast<float>(total) : 0.0f;
}

struct Click {
  std::string control;
  double atSeconds;
};

// A started save at a total level, its tutorial done, as both the binary and the oracle start
// from it (the shop opens from level 2, world 2 from level 40).
void SeedSave(engine::PreferencesStore& store, int32_t totalLevel) {
  SaveData save(store);
  save.Load();
  save.TotalLevel = totalLevel;
  save.FTUE_CompleteUpgradeIn15Second = save.FTUE_CompleteFirstTotalLevelUp = true;
  save.FTUE_CompleteClickFitnessPanel = true;
  save.Save();
}

// The game as the gym binary runs it, in-process: where its layout and camera put things.
class LayoutOracle {
 public:
  bool Start(const std::vector<Click>& clicks, double seconds, int32_t totalLevel, std::string* error) {
    SessionOptions options;
    options.contentDir = std::string(GYM_SOURCE_DIR) + "/content";
    store_ = engine::MakeMemoryPreferencesStore();
    if (totalLevel > 1) SeedSave(*store_, totalLevel);
    options.store = store_.get();
    options.seed = 1;
    session_ = GameSession::Create(options, engine::Settings(), error);
    if (!session_) return false;
    auto clickFrame = [](double t) { return static_cast<int64_t>(std::ceil(t * kStepsPerSecond - 1e-9)); };
    int64_t frames = std::max<int64_t>(1, std::llround(seconds * kStepsPerSecond));
    for (const Click& c : clicks) frames = std::max(frames, clickFrame(c.atSeconds) + 2);
    for (int64_t frame = 0; frame < frames; ++frame) {
      for (const Click& c : clicks)
        if (clickFrame(c.atSeconds) == frame) session_->PressControl(c.control);
      session_->scene().input().SetScreenSize(kWidth, kHeight);
      session_->Frame(static_cast<float>(1.0 / kStepsPerSecond));
    }
    return true;
  }

  engine::GameObject* Control(const std::string& name) const {
    engine::GameObject* canvas = session_->scene().Find("Gym/UICanvas");
    return canvas ? canvas->FindDeep(name) : nullptr;
  }

  // What the image of a control shows: its colour, greyed when its button is off, over the
  // colour of the nearest image below it.
  Color ExpectedColour(const engine::GameObject& control) const {
    auto tinted = [](const engine::GameObject& o) {
      const auto* image = o.GetComponent<engine::Image>();
      Color c = image ? image->color : Color(0.0f);
      if (image && image->material) c *= image->material->color;
      if (const auto* button = o.GetComponent<engine::Button>()) c *= button->tint();
      return c;
    };
    Color top = tinted(control);
    Color under(0.0f);
    for (const engine::GameObject* o = control.parent(); o; o = o->parent()) {
      if (o->GetComponent<engine::Image>() && tinted(*o).a > 0.0f) {
        under = tinted(*o);
        break;
      }
    }
    return Color(Vec3(top) * top.a + Vec3(under) * (1.0f - top.a), 1.0f);
  }

  Vec2 ScreenPointOf(Vec3 world) const {
    engine::Camera* camera = engine::Camera::Main(session_->scene());
    return camera ? Vec2(camera->WorldToScreenPoint(world)) : Vec2(-1.0f);
  }

  // The floor boards of the loaded part scene.
  const engine::GameObject* FloorBoards() const {
    engine::GameObject* sceneRoot = session_->scene().Find("Gym/SceneRoot");
    engine::GameObject* boards = sceneRoot ? sceneRoot->FindDeep("Boards") : nullptr;
    return boards && boards->GetComponent<engine::Visual>() ? boards : nullptr;
  }
  // A point of the boards' top face at fractions of its extent (0..1 across x and z; outside
  // that range, beyond its edges).
  static Vec3 OnTopOf(const engine::GameObject& boards, float fx, float fz) {
    const auto* v = boards.GetComponent<engine::Visual>();
    Vec3 local = v->offset + Vec3((fx - 0.5f) * v->size.x, 0.5f * v->size.y, (fz - 0.5f) * v->size.z);
    return boards.TransformPoint(local);
  }

 private:
  std::unique_ptr<engine::PreferencesStore> store_;  // outlives the session
  std::unique_ptr<GameSession> session_;
};

struct ShownControl {
  const char* name;
  float share;  // the least share of its rect that shows its colour (a panel under buttons shows
                // it only between them; a round button leaves corners)
};

struct ScreenshotCase {
  const char* name;
  double seconds;
  std::vector<Click> clicks;
  std::vector<ShownControl> controlsShown;   // drawn where the layout puts them
  // Drawn there when the game shows them: a click's panel appears once the game handles that
  // click; the picture must agree with the game either way.
  std::vector<ShownControl> controlsIfActive;
  std::vector<const char*> controlsDimmed;   // active, but under the tutorial's dark mask
  bool floorVisible;                         // nothing covers the gym's floor
  int32_t totalLevel = 1;                    // of the save both games start from; 1: a new game
  float blackShare = 0.0f;                   // > 0: a world switch's fade, this share at least black
};

void PrintTo(const ScreenshotCase& c, std::ostream* os) { *os << c.name; }

class DesktopScreenshot : public ::testing::TestWithParam<ScreenshotCase> {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    dir_ = std::filesystem::temp_directory_path() / ("gym-shot-" + std::string(GetParam().name));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty() && !HasFailure()) std::filesystem::remove_all(dir_);
  }

  // Runs the gym binary for a screenshot; the exit code.
  int Shoot(const ScreenshotCase& c, double seconds, const std::string& png) {
    if (c.totalLevel > 1) SeedSave(*engine::OpenSqlitePreferencesStore((dir_ / "data" / "prefs.sqlite").string()), c.totalLevel);
    std::string command = "xvfb-run -a -s '-screen 0 1024x1024x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy " +
                          Quoted(std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym") + " --screenshot " + Quoted(png) +
                          " --seconds " + std::to_string(seconds) + " --data-dir " + Quoted((dir_ / "data").string()) +
                          " --content " + Quoted(std::string(GYM_SOURCE_DIR) + "/content");
    for (const Click& click : c.clicks) command += " --click " + click.control + "@" + std::to_string(click.atSeconds);
    command += " > " + Quoted((dir_ / "log.txt").string()) + " 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool LogSays(const std::string& text) const {
    std::ifstream log(dir_ / "log.txt");
    std::string line;
    while (std::getline(log, line))
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dir_;
};

TEST_P(DesktopScreenshot, ShowsTheGymAndItsScreen) {
  const ScreenshotCase& c = GetParam();
  const double seconds = c.seconds;
  const std::string png = (dir_ / "shot.png").string();
  int exitCode = Shoot(c, seconds, png);
  if (exitCode != 0 && LogSays("this build has no window"))
    GTEST_SKIP() << "the gym binary was built without the desktop front end (GYM_BUILD_DESKTOP=OFF)";
  ASSERT_EQ(exitCode, 0) << "see " << (dir_ / "log.txt");
  Picture picture;
  ASSERT_TRUE(ReadPng(png, &picture)) << png;
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, kHeight);

  // A real picture: many colours, none covering most of it.
  std::map<uint32_t, int> colours;
  for (size_t i = 0; i < picture.rgba.size(); i += 4)
    ++colours[uint32_t(picture.rgba[i]) << 16 | uint32_t(picture.rgba[i + 1]) << 8 | picture.rgba[i + 2]];
  int mostCommon = 0;
  for (auto& [colour, count] : colours) mostCommon = std::max(mostCommon, count);
  if (c.blackShare > 0.0f) {
    // The black of the fade covers the gym and the screen, the icon in its middle.
    const int black = colours[0];
    EXPECT_GE(static_cast<float>(black) / static_cast<float>(kWidth * kHeight), c.blackShare);
    EXPECT_GT(colours.size(), 2u) << "the icon over the black";
  } else {
    EXPECT_GT(colours.size(), 500u);
    EXPECT_LT(mostCommon, kWidth * kHeight / 2);
  }

  LayoutOracle oracle;
  std::string error;
  ASSERT_TRUE(oracle.Start(c.clicks, seconds, c.totalLevel, &error)) << error;

  auto rectOf = [&](const char* name) -> const engine::RectTransform* {
    engine::GameObject* control = oracle.Control(name);
    EXPECT_NE(control, nullptr) << name;
    return control ? control->GetComponent<engine::RectTransform>() : nullptr;
  };
  auto checkShown = [&](const ShownControl& shown) {
    const engine::RectTransform* rect = rectOf(shown.name);
    ASSERT_NE(rect, nullptr) << shown.name;
    ASSERT_TRUE(rect->gameObject()->activeInHierarchy()) << shown.name;
    EXPECT_GE(ShareLookingLike(picture, rect->ScreenRect(), oracle.ExpectedColour(*rect->gameObject()), 0.6f, 1.25f),
              shown.share)
        << shown.name << ": its colour over its layout rect";
  };
  for (const ShownControl& shown : c.controlsShown) checkShown(shown);
  for (const ShownControl& shown : c.controlsIfActive) {
    const engine::RectTransform* rect = rectOf(shown.name);
    if (rect && rect->gameObject()->activeInHierarchy()) checkShown(shown);
  }
  for (const char* name : c.controlsDimmed) {
    const engine::RectTransform* rect = rectOf(name);
    ASSERT_NE(rect, nullptr) << name;
    ASSERT_TRUE(rect->gameObject()->activeInHierarchy()) << name;
    EXPECT_LT(ShareLookingLike(picture, rect->ScreenRect(), oracle.ExpectedColour(*rect->gameObject()), 0.6f, 1.25f),
              0.1f)
        << name << ": should be darkened by the tutorial mask";
  }

  if (c.floorVisible) {
    const engine::GameObject* boards = oracle.FloorBoards();
    ASSERT_NE(boards, nullptr) << "the part scene has floor boards";
    const Color floor = boards->GetComponent<engine::Visual>()->color;
    auto sample = [&](float fx, float fz, std::string* seen) {
      Vec2 at = oracle.ScreenPointOf(LayoutOracle::OnTopOf(*boards, fx, fz));
      EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x < kWidth && at.y < kHeight) << fx << ", " << fz;
      Color col = picture.At(at);
      *seen += " (" + std::to_string(col.r) + ", " + std::to_string(col.g) + ", " + std::to_string(col.b) + ")";
      return IsLike(col, floor, 0.75f, 1.3f);
    };
    // Inside: along the middle aisle and across the room; a customer or a shadow may cover one
    // or two. Outside, beyond the walls: never the floor.
    const Vec2 inside[] = {{0.5f, 0.25f}, {0.5f, 0.5f}, {0.5f, 0.75f}, {0.3f, 0.4f}, {0.7f, 0.6f}, {0.65f, 0.3f}};
    const Vec2 outside[] = {{-0.15f, 0.5f}, {1.15f, 0.5f}, {0.5f, 1.15f}};
    int matching = 0;
    std::string seenInside, seenOutside;
    for (Vec2 f : inside) matching += sample(f.x, f.y, &seenInside) ? 1 : 0;
    EXPECT_GE(matching, 4) << "the floor's colour where the camera puts the floor; seen" << seenInside;
    for (Vec2 f : outside) EXPECT_FALSE(sample(f.x, f.y, &seenOutside)) << "beyond the floor at " << f.x << ", " << f.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopScreenshot,
    ::testing::Values(
        // A new game: the screen's buttons and the gym's floor.
        ScreenshotCase{"NewGame",
                       3.0,
                       {},
                       {{"UpgradePanel", 0.1f},
                        {"TicketButton", 0.4f},
                        {"SpeedButton", 0.4f},
                        {"EquipmentButton", 0.4f},
                        {"ShopButton", 0.4f},
                        {"OpenSettingPanelButton", 0.4f}},
                       {},
                       {},
                       true},
        // The 15-second hint: a dark mask with a hole over the equipment upgrade, and the finger.
        ScreenshotCase{"TutorialHint",
                       16.0,
                       {},
                       {{"EquipmentButton", 0.3f}, {"ClickFingerRectTransform", 0.1f}},
                       {},
                       {"TicketButton", "SpeedButton", "ShopButton"},
                       false},
        // A click given on the command line reaches the game as --click does headless.
        ScreenshotCase{"SettingsClicked",
                       3.0,
                       {{"OpenSettingPanelButton", 1.0}},
                       {},
                       {{"SettingPanelWindow", 0.3f}, {"SettingPanelTitleBar", 0.4f}, {"CloseSettingPanelButton", 0.4f}},
                       {},
                       false},
        // The world selection panel, its entries over the window.
        ScreenshotCase{"WorldPanel",
                       2.0,
                       {{"OpenWorldSelectionPanelButton", 1.0}},
                       {{"WorldSelectionPanelWindow", 0.1f},
                        {"WorldSelectionPanelTitleBar", 0.4f},
                        {"CloseWorldSelectionPanelButton", 0.4f},
                        {"WorldLock1", 0.1f}},
                       {},
                       {},
                       false},
        // Halfway through a switch to world 2 the screen is black.
        ScreenshotCase{"ChangeWorldFade",
                       2.15,
                       {{"OpenWorldSelectionPanelButton", 1.0}, {"ChooseWorldButton1", 1.5}},
                       {},
                       {},
                       {},
                       false,
                       40,
                       0.8f},
        // The shop's three tabs.
        ScreenshotCase{"ShopManagerTab",
                       2.0,
                       {{"ShopButton", 1.0}},
                       {{"ShopPanelTitleBar", 0.4f}, {"ManagerTabButton", 0.3f}, {"ManagerButton", 0.3f}},
                       {},
                       {},
                       false,
                       2},
        ScreenshotCase{"ShopCustomerTab",
                       2.0,
                       {{"ShopButton", 1.0}, {"CustomerTabButton", 1.4}},
                       {{"ShopPanelTitleBar", 0.4f}, {"CustomerButton0", 0.3f}, {"CustomerLockNote4", 0.3f}},
                       {},
                       {},
                       false,
                       2},
        ScreenshotCase{"ShopClubTab",
                       2.0,
                       {{"OpenFitnessPanelButton", 1.0}},
                       {{"ShopPanelTitleBar", 0.4f}, {"ClubWorldRow0", 0.3f}, {"ClubWorldRow3", 0.3f}},
                       {},
                       {},
                       false,
                       2}),
    [](const ::testing::TestParamInfo<ScreenshotCase>& info) { return std::string(info.param.name); });

}  // namespace
