// The desktop front end's picture, checked as a player would see it: `gym --screenshot` under
// Xvfb with Mesa's software renderer, then the PNG is compared with where the game's own layout
// and camera put things. The same game runs in-process beside it (same seed, same steps, same
// clicks) to say where each control is, what colour it should show, and where the floor lies.
// The roller-coaster scene (--scene coaster) is checked the same way against its own session.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/host/coaster_session.h"
#include "app/host/game_session.h"
#include "coaster/battle_scene_manager.h"
#include "engine/camera.h"
#include "engine/prefs_store.h"
#include "engine/wall_clock.h"
#include "persistence/save_data.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "persistence/save_data.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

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
  // The part of the picture in a rect (pixels, origin bottom-left, whole numbers, inside).
  Picture Crop(Vec2 origin, Vec2 size) const {
    Picture out;
    out.width = static_cast<int>(size.x);
    out.height = static_cast<int>(size.y);
    const int top = height - static_cast<int>(origin.y + size.y);
    for (int y = 0; y < out.height; ++y) {
      const uint8_t* row = &rgba[(static_cast<size_t>(top + y) * width + static_cast<size_t>(origin.x)) * 4];
      out.rgba.insert(out.rgba.end(), row, row + static_cast<size_t>(out.width) * 4);
    }
    return out;
  }
  float MeanBrightness() const {
    double sum = 0.0;
    for (size_t i = 0; i < rgba.size(); i += 4) sum += (rgba[i] + rgba[i + 1] + rgba[i + 2]) / (3.0 * 255.0);
    return rgba.empty() ? 0.0f : static_cast<float>(sum / (rgba.size() / 4));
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

// Saves a world 1 that got that far, for the panels that open from a total level on.
void SavedAtLevel2(engine::PreferencesStore& store) { SeedSave(store, 2); }
void SavedAtLevel40(engine::PreferencesStore& store) { SeedSave(store, 40); }

// The game as the gym binary runs it, in-process: where its layout and camera put things.
class LayoutOracle {
 public:
  bool Start(const std::vector<Click>& clicks, double seconds, Vec2 screen, uint64_t seed,
             const std::function<void(engine::PreferencesStore&)>& prepare,
             const std::vector<std::string>& overrides, std::string* error) {
    SessionOptions options;
    options.contentDir = std::string(GYM_SOURCE_DIR) + "/content";
    store_ = engine::MakeMemoryPreferencesStore();
    if (prepare) prepare(*store_);
    options.store = store_.get();
    options.seed = seed;
    engine::Settings settings;
    for (const std::string& row : overrides)
      if (!settings.Override(row, error)) return false;
    session_ = GameSession::Create(options, settings, error);
    if (!session_) return false;
    auto clickFrame = [](double t) { return static_cast<int64_t>(std::ceil(t * kStepsPerSecond - 1e-9)); };
    int64_t frames = std::max<int64_t>(1, std::llround(seconds * kStepsPerSecond));
    for (const Click& c : clicks) frames = std::max(frames, clickFrame(c.atSeconds) + 2);
    for (int64_t frame = 0; frame < frames; ++frame) {
      for (const Click& c : clicks)
        if (clickFrame(c.atSeconds) == frame) session_->PressControl(c.control);
      session_->scene().input().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
      session_->Frame(static_cast<float>(1.0 / kStepsPerSecond));
    }
    return true;
  }

  engine::GameObject* Control(const std::string& name) const {
    engine::GameObject* canvas = session_->scene().Find("Gym/UICanvas");
    engine::GameObject* control = canvas ? canvas->FindDeep(name) : nullptr;
    engine::GameObject* ads = session_->scene().Find("AdServices");  // the ad screen's canvas
    return control ? control : ads ? ads->FindDeep(name) : nullptr;
  }

  // What the image of a control shows: its colour, greyed when its button is off, over the
  // colour of the nearest image below it.
  static Color ExpectedColour(const engine::GameObject& control) {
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

// Beside the portrait screen: the world going on, dimmed with the screen behind a panel, or
// covered with it by a full-screen ad.
enum class Margins { World, Dimmed, Covered };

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
  // The window, and where in it the game's portrait screen must be drawn whole.
  Vec2 window{540.0f, 960.0f};
  Vec2 areaOrigin{0.0f};
  Vec2 areaSize{540.0f, 960.0f};
  uint64_t seed = 1;
  // The save the game starts from (a new game when empty), written before both runs start.
  std::function<void(engine::PreferencesStore&)> prepare = nullptr;
  std::vector<std::string> settings;         // --set KEY=VALUE for the run
  float blackShare = 0.0f;                   // > 0: a world switch's fade, this share at least black
  Margins margins = Margins::World;          // what the window shows beside the portrait screen
  std::vector<const char*> controlsHidden;   // not on the screen at all (a hint that waits)
  bool maskSeamless = false;                 // the tutorial mask's panels meet without a seam
};

void PrintTo(const ScreenshotCase& c, std::ostream* os) { *os << c.name; }

// Whether dir/log.txt has a line holding text.
bool LogSays(const std::filesystem::path& dir, const std::string& text) {
  std::ifstream log(dir / "log.txt");
  std::string line;
  while (std::getline(log, line))
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Runs the gym binary for a screenshot under Xvfb with its data in dir/data and its output in
// dir/log.txt; the exit code. xvfb-run -a picks a free display by looking, so two starting at once
// can pick the same one and one of them fails to start or is left without a display: that is the
// machine, not the game, so it tries again (a game that never opens its window still fails).
int ShootWithGym(const std::filesystem::path& dir, const std::string& arguments, const std::vector<Click>& clicks,
                 double seconds, const std::string& png) {
  std::string command = "xvfb-run -a -s '-screen 0 1024x1024x24' env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy " +
                        Quoted(std::string(GYM_TEST_BINARY_DIR) + "/src/app/gym") + " --screenshot " + Quoted(png) +
                        " --seconds " + std::to_string(seconds) + " --data-dir " + Quoted((dir / "data").string()) +
                        " --content " + Quoted(std::string(GYM_SOURCE_DIR) + "/content") + " " + arguments;
  for (const Click& click : clicks) command += " --click " + click.control + "@" + std::to_string(click.atSeconds);
  command += " > " + Quoted((dir / "log.txt").string()) + " 2>&1";
  int code = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    int status = std::system(command.c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 0 || !(LogSays(dir, "Xvfb failed to start") || LogSays(dir, "cannot open a window here"))) break;
  }
  return code;
}

class DesktopScreenshot : public ::testing::TestWithParam<ScreenshotCase> {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    // A folder of its own: other builds on the machine run the same cases at the same time.
    std::string pattern = (std::filesystem::temp_directory_path() / ("gym-shot-" + std::string(GetParam().name) + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty() && !HasFailure()) std::filesystem::remove_all(dir_);
  }

  // Runs the gym binary for a screenshot; the exit code.
  int Shoot(const ScreenshotCase& c, double seconds, const std::string& png) {
    if (c.prepare) {
      std::filesystem::create_directories(dir_ / "data");
      auto store = engine::OpenSqlitePreferencesStore((dir_ / "data" / "prefs.sqlite").string());
      c.prepare(*store);
      if (!store->Flush()) return -2;
    }
    std::string arguments = "--seed " + std::to_string(c.seed) + " --size " +
                            std::to_string(static_cast<int>(c.window.x)) + "x" +
                            std::to_string(static_cast<int>(c.window.y));
    for (const std::string& row : c.settings) arguments += " --set " + Quoted(row);
    return ShootWithGym(dir_, arguments, c.clicks, seconds, png);
  }

  std::string Log() const {
    std::ifstream log(dir_ / "log.txt");
    return std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
  }


  std::filesystem::path dir_;
};

TEST_P(DesktopScreenshot, ShowsTheGymAndItsScreen) {
  const ScreenshotCase& c = GetParam();
  const double seconds = c.seconds;
  const std::string png = (dir_ / "shot.png").string();
  int exitCode = Shoot(c, seconds, png);
  if (exitCode != 0 && LogSays(dir_, "this build has no window"))
    GTEST_SKIP() << "the gym binary was built without the desktop front end (GYM_BUILD_DESKTOP=OFF)";
  ASSERT_EQ(exitCode, 0) << "see " << (dir_ / "log.txt") << ":\n" << Log();
  Picture whole;
  ASSERT_TRUE(ReadPng(png, &whole)) << png;
  ASSERT_EQ(whole.width, static_cast<int>(c.window.x));
  ASSERT_EQ(whole.height, static_cast<int>(c.window.y));
  // The margins around the portrait screen show the world going on, not an empty window.
  const Vec2 far = c.areaOrigin + c.areaSize;
  for (auto [origin, size] : {std::pair{Vec2(0.0f), Vec2(c.areaOrigin.x, c.window.y)},
                              std::pair{Vec2(far.x, 0.0f), Vec2(c.window.x - far.x, c.window.y)},
                              std::pair{Vec2(0.0f), Vec2(c.window.x, c.areaOrigin.y)},
                              std::pair{Vec2(0.0f, far.y), Vec2(c.window.x, c.window.y - far.y)}}) {
    if (size.x < 1.0f || size.y < 1.0f) continue;
    const float brightness = whole.Crop(origin, size).MeanBrightness();
    const std::string where = "margin at " + std::to_string(origin.x) + ", " + std::to_string(origin.y);
    switch (c.margins) {
      case Margins::World: EXPECT_GT(brightness, 0.4f) << where; break;
      case Margins::Dimmed: EXPECT_TRUE(brightness > 0.08f && brightness < 0.35f) << where << ": " << brightness; break;
      case Margins::Covered: EXPECT_LT(brightness, 0.1f) << where; break;
    }
  }
  // Everything below is checked on the portrait screen, as the game laid it out.
  const Picture picture = whole.Crop(c.areaOrigin, c.areaSize);
  const int kWidth = picture.width;
  const int kHeight = picture.height;

  // A real picture: many colours, none covering most of it.
  std::map<uint32_t, int> colours;
  for (size_t i = 0; i < picture.rgba.size(); i += 4)
    ++colours[uint32_t(picture.rgba[i]) << 16 | uint32_t(picture.rgba[i + 1]) << 8 | picture.rgba[i + 2]];
  int mostCommon = 0;
  for (auto& [colour, count] : colours) mostCommon = std::max(mostCommon, count);
  if (c.blackShare > 0.0f) {
    // The black of the fade covers the gym and the screen, the icon in its middle.
    const int black = colours[0];
    EXPECT_GE(static_cast<float>(black) / static_cast<float>(picture.width * picture.height), c.blackShare);
    EXPECT_GT(colours.size(), 2u) << "the icon over the black";
  } else {
    EXPECT_GT(colours.size(), 500u);
    EXPECT_LT(mostCommon, kWidth * kHeight / 2);
  }

  LayoutOracle oracle;
  std::string error;
  ASSERT_TRUE(oracle.Start(c.clicks, seconds, c.areaSize, c.seed, c.prepare, c.settings, &error)) << error;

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
  // The top bar's three pieces side by side on the screen, none over another.
  const char* topBar[] = {"GoldPanel", "LevelUpButton", "GemPanel"};
  for (size_t i = 0; i < 3; ++i) {
    const engine::RectTransform* a = rectOf(topBar[i]);
    ASSERT_NE(a, nullptr);
    const engine::Rect r = a->ScreenRect();
    EXPECT_TRUE(r.xMin() >= 0.0f && r.xMax() <= kWidth && r.yMax() <= kHeight) << topBar[i] << " leaves the screen";
    if (i + 1 < 3) {
      const engine::RectTransform* b = rectOf(topBar[i + 1]);
      ASSERT_NE(b, nullptr);
      EXPECT_LE(r.xMax(), b->ScreenRect().xMin()) << topBar[i] << " runs into " << topBar[i + 1];
    }
  }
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

  for (const char* name : c.controlsHidden) {
    engine::GameObject* control = oracle.Control(name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_FALSE(control->activeInHierarchy()) << name << " should not be on the screen";
  }
  if (c.maskSeamless) {
    // Along the hole's top and bottom edges, beside the hole, the dark panels meet: no row there
    // may be brighter than the rows around it (a half-covered row shows as a line across the screen).
    const engine::Rect up = rectOf("UpMaskPanel")->ScreenRect(), down = rectOf("DownMaskPanel")->ScreenRect();
    const engine::Rect left = rectOf("LeftMaskPanel")->ScreenRect(), right = rectOf("RightMaskPanel")->ScreenRect();
    auto rowBrightness = [&](int row) {
      double sum = 0.0;
      int n = 0;
      for (int x = 0; x < kWidth; ++x) {
        if (x >= static_cast<int>(left.xMax()) - 1 && x <= static_cast<int>(right.xMin()) + 1) continue;
        const Color col = picture.At(Vec2(x + 0.5f, row + 0.5f));
        sum += (col.r + col.g + col.b) / 3.0;
        ++n;
      }
      return n > 0 ? sum / n : 0.0;
    };
    for (float edge : {up.yMin(), down.yMax()}) {
      const int at = static_cast<int>(std::lround(edge));
      const double around = std::max(rowBrightness(at - 3), rowBrightness(at + 2));
      for (int row = at - 1; row <= at; ++row)
        EXPECT_LT(rowBrightness(row), around * 1.08 + 0.01) << "a bright row across the screen at " << row;
    }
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

// A world 1 gym some levels in, as a played game saved it.
void PlayedGym(engine::PreferencesStore& store, const std::function<void(SaveData&)>& change) {
  SaveData save(store);
  save.Load();
  save.TotalLevel = 3;
  save.TicketLevel = 5;
  save.EquipmentLevel = 6;
  save.FTUE_CompleteFirstTotalLevelUp = true;  // no tutorial mask over the picture
  save.FTUE_CompleteUpgradeIn15Second = true;
  change(save);
  save.Save();
}

// The player was away for three hours: the stamp of the last quit, by the machine's clock, which
// both runs read.
void AwayThreeHours(engine::PreferencesStore& store) {
  PlayedGym(store, [](SaveData&) {});
  const auto stamp = std::chrono::system_clock::now() - std::chrono::hours(3);
  const int64_t offset = engine::MakeSystemWallClock()->LocalOffsetSecondsAt(stamp);
  store.SetString("OffLineTimeTick",
                  std::to_string(engine::TicksFromTimePoint(stamp) + offset * engine::kTicksPerSecond));
}

// A newcomer's second launch: back after three hours with the first level-up due, its hint not
// yet seen.
void NewcomerBackWithFullBar(engine::PreferencesStore& store) {
  AwayThreeHours(store);
  SaveData save(store);
  save.Load();
  save.TotalLevel = 1;
  save.CurrentTicketCount = 1000.0f;
  save.FTUE_CompleteFirstTotalLevelUp = false;
  save.Save();
}

// The double bonus offer taken for its free first use: with this seed it is double gold, and the
// floating badge drifts in before the boost ends.
void BoostReady(engine::PreferencesStore& store) {
  PlayedGym(store, [](SaveData& s) { s.FTUE_CompleteFirstDoubleBonus = true; });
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
        // Back after three hours: the offline reward over the gym, its amount, the x3 and collect.
        ScreenshotCase{"OfflineReward",
                       2.0,
                       {},
                       {{"OffLineRewardPanelWindow", 0.3f},
                        {"OffLineRewardPanelTitleBar", 0.4f},
                        {"OffLineMulti3Button", 0.4f},
                        {"OffLineCollectButton", 0.4f}},
                       {},
                       {},
                       false,
                       {540.0f, 960.0f},
                       {0.0f, 0.0f},
                       {540.0f, 960.0f},
                       1,
                       AwayThreeHours},
        // A running double gold: the hourglass ring with its countdown, the coin rain, and the
        // drifting floating badge.
        ScreenshotCase{"BoostAndFloatingBadge",
                       95.0,
                       {{"ADDoubleBonusButton", 11.0}, {"RewardPanelWatchADButton", 12.0}},
                       {{"ADDoubleBonusMultiBadge", 0.3f}, {"ADFloatingButton", 0.2f}},
                       {},
                       {},
                       false,
                       {540.0f, 960.0f},
                       {0.0f, 0.0f},
                       {540.0f, 960.0f},
                       3,
                       BoostReady},
        // Windows of other shapes: the portrait screen whole in the middle, the world around it.
        ScreenshotCase{"Landscape",
                       3.0,
                       {},
                       {{"UpgradePanel", 0.1f},
                        {"TicketButton", 0.4f},
                        {"BathRoomButton", 0.4f},
                        {"ShopButton", 0.4f},
                        {"OpenSettingPanelButton", 0.4f},
                        {"TurnTableButton", 0.4f},
                        {"GemPlusButton", 0.4f}},
                       {},
                       {},
                       true,
                       {960.0f, 540.0f},
                       {328.0f, 0.0f},
                       {304.0f, 540.0f}},
        ScreenshotCase{"TallAndNarrow",
                       3.0,
                       {},
                       {{"UpgradePanel", 0.1f},
                        {"TicketButton", 0.4f},
                        {"BathRoomButton", 0.4f},
                        {"ShopButton", 0.4f},
                        {"OpenSettingPanelButton", 0.4f},
                        {"TurnTableButton", 0.4f},
                        {"GemPlusButton", 0.4f}},
                       {},
                       {},
                       true,
                       {300.0f, 900.0f},
                       {0.0f, 183.0f},
                       {300.0f, 533.0f}},
        // Behind a panel the whole window is dimmed, the street beside the screen too.
        ScreenshotCase{"LandscapePanel",
                       3.0,
                       {{"OpenSettingPanelButton", 1.0}},
                       {},
                       {{"SettingPanelWindow", 0.3f}, {"CloseSettingPanelButton", 0.4f}},
                       {},
                       false,
                       {960.0f, 540.0f},
                       {328.0f, 0.0f},
                       {304.0f, 540.0f},
                       1,
                       nullptr,
                       {},
                       0.0f,
                       Margins::Dimmed},
        // A full-screen ad covers the whole window.
        ScreenshotCase{"LandscapeFullScreenAd",
                       124.0,
                       {{"ADFloatingButton", 118.0}},
                       {{"AdFullScreen", 0.2f}, {"AdCard", 0.3f}},
                       {},
                       {},
                       false,
                       {960.0f, 540.0f},
                       {328.0f, 0.0f},
                       {304.0f, 540.0f},
                       1,
                       nullptr,
                       {},
                       0.0f,
                       Margins::Covered},
        // The hint in a window whose scale puts the hole's edges between pixels: the dark panels
        // still meet without a bright line, and the margins are dark with them.
        ScreenshotCase{"HintInATallerWindow",
                       16.0,
                       {},
                       {{"EquipmentButton", 0.3f}, {"ClickFingerRectTransform", 0.1f}},
                       {},
                       {"TicketButton", "SpeedButton", "ShopButton"},
                       false,
                       {700.0f, 1000.0f},
                       {68.0f, 0.0f},
                       {563.0f, 1000.0f},
                       1,
                       nullptr,
                       {},
                       0.0f,
                       Margins::Dimmed,
                       {},
                       true},
        // A newcomer back after hours: "Welcome back" opens while the first level-up is due. The
        // level-up hint waits: the panel, its buttons and its medium rectangle are not dimmed.
        ScreenshotCase{"HintWaitsForTheWelcomeBack",
                       2.5,
                       {},
                       {{"OffLineRewardPanelWindow", 0.3f}, {"OffLineMulti3Button", 0.4f}, {"OffLineCollectButton", 0.4f}},
                       {{"AdMRec", 0.3f}},
                       {},
                       false,
                       {540.0f, 960.0f},
                       {0.0f, 0.0f},
                       {540.0f, 960.0f},
                       1,
                       NewcomerBackWithFullBar,
                       {},
                       0.0f,
                       Margins::World,
                       {"FTUEMaskPanel", "ClickFingerRectTransform"}},
        // Collected: the panel goes and the hint points at the level-up button.
        ScreenshotCase{"HintAfterTheWelcomeBack",
                       3.5,
                       {{"OffLineCollectButton", 2.5}},
                       {{"ClickFingerRectTransform", 0.1f}},
                       {},
                       {"TicketButton", "ShopButton", "GoldPanel"},
                       false,
                       {540.0f, 960.0f},
                       {0.0f, 0.0f},
                       {540.0f, 960.0f},
                       1,
                       NewcomerBackWithFullBar},
        // A rewarded ad from the floating coin covers the screen: the simulated ad's card, its
        // label and the close button, greyed until the ad has run its length.
        ScreenshotCase{"FullScreenAd",
                       124.0,
                       {{"ADFloatingButton", 118.0}},
                       {{"AdFullScreen", 0.2f}, {"AdCard", 0.3f}, {"AdTag", 0.5f}, {"AdCloseButton", 0.3f}},
                       {},
                       {},
                       false},
        // The direct network's banner, a strip along the bottom of the screen.
        ScreenshotCase{"Banner",
                       5.0,
                       {},
                       // Above it the whole of the upgrade panel, its bottom row too.
                       {{"AdBanner", 0.4f},
                        {"AdBannerTag", 0.5f},
                        {"TicketButton", 0.4f},
                        {"WaitLineCapacityButton", 0.4f},
                        {"BathRoomButton", 0.4f},
                        {"BathRoomCostPanel", 0.3f}},
                       {},
                       {},
                       true,
                       {540.0f, 960.0f},
                       {0.0f, 0.0f},
                       {540.0f, 960.0f},
                       1,
                       nullptr,
                       {"ads.direct.banner.fill=1"}},
        // The check-in after today's claim: day 1 marked, come back tomorrow.
        ScreenshotCase{"CheckInClaimed",
                       2.2,
                       {{"SignInButton", 1.0}, {"CheckInClaimButton", 1.5}},
                       {},
                       {{"CheckInPanelTitleBar", 0.4f}, {"CheckInTomorrow", 0.4f}, {"CheckInCloseButton", 0.4f},
                        {"CheckInDay3", 0.3f}},
                       {},
                       false},
        // The wheel mid-spin: its buttons greyed until the face stops.
        ScreenshotCase{"WheelMidSpin",
                       2.6,
                       {{"TurnTableButton", 1.0}, {"TurnTableFreeButton", 1.5}},
                       {},
                       {{"TurnTablePanelTitleBar", 0.4f}, {"TurnTableFreeButton", 0.4f}, {"TurnTableADButton", 0.3f}},
                       {},
                       false},
        // Gem plus right after a claim: the count is spent and the recovery counts down.
        ScreenshotCase{"GemPlusClaimed",
                       3.5,
                       {{"GemPlusButton", 1.0}, {"GemPlusADButton", 1.5}},
                       {},
                       {{"GemPlusPanelTitleBar", 0.4f}, {"GemPlusADButton", 0.3f}, {"GemPlusCloseButton", 0.4f}},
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
                       {540.0f, 960.0f},
                       {0.0f, 0.0f},
                       {540.0f, 960.0f},
                       1,
                       SavedAtLevel40,
                       {},
                       0.8f},
        // The shop's three tabs.
        ScreenshotCase{"ShopManagerTab",
                       2.0,
                       {{"ShopButton", 1.0}},
                       {{"ShopPanelTitleBar", 0.4f}, {"ManagerTabButton", 0.3f}, {"ManagerButton", 0.3f}},
                       {},
                       {},
                       false,
                       {540.0f, 960.0f},
                       {0.0f, 0.0f},
                       {540.0f, 960.0f},
                       1,
                       SavedAtLevel2},
        ScreenshotCase{"ShopCustomerTab",
                       2.0,
                       {{"ShopButton", 1.0}, {"CustomerTabButton", 1.4}},
                       {{"ShopPanelTitleBar", 0.4f}, {"CustomerButton0", 0.3f}, {"CustomerLockNote4", 0.3f}},
                       {},
                       {},
                       false,
                       {540.0f, 960.0f},
                       {0.0f, 0.0f},
                       {540.0f, 960.0f},
                       1,
                       SavedAtLevel2},
        ScreenshotCase{"ShopClubTab",
                       2.0,
                       {{"OpenFitnessPanelButton", 1.0}},
                       {{"ShopPanelTitleBar", 0.4f}, {"ClubWorldRow0", 0.3f}, {"ClubWorldRow3", 0.3f}},
                       {},
                       {},
                       false,
                       {540.0f, 960.0f},
                       {0.0f, 0.0f},
                       {540.0f, 960.0f},
                       1,
                       SavedAtLevel2}),
    [](const ::testing::TestParamInfo<ScreenshotCase>& info) { return std::string(info.param.name); });

// ---- the roller-coaster scene ----

// The coaster's picture is taken at the default window size.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The clicks as the gym binary delivers them: at the first frame at or after their time.
int64_t ClickFrame(double t) { return static_cast<int64_t>(std::ceil(t * kStepsPerSecond - 1e-9)); }
int64_t FramesToRun(const std::vector<Click>& clicks, double seconds) {
  int64_t frames = std::max<int64_t>(1, std::llround(seconds * kStepsPerSecond));
  for (const Click& c : clicks) frames = std::max(frames, ClickFrame(c.atSeconds) + 2);
  return frames;
}


// The coaster as `gym --scene coaster` runs it, in-process: where its screen and camera put things.
class CoasterOracle {
 public:
  bool Start(const std::vector<Click>& clicks, double seconds, std::string* error) {
    CoasterOptions options;
    options.contentDir = std::string(GYM_SOURCE_DIR) + "/content";
    options.seed = 1;
    session_ = CoasterSession::Create(options, engine::Settings(), error);
    if (!session_) return false;
    const int64_t frames = FramesToRun(clicks, seconds);
    for (int64_t frame = 0; frame < frames; ++frame) {
      for (const Click& c : clicks)
        if (ClickFrame(c.atSeconds) == frame) session_->PressControl(c.control);
      session_->scene().input().SetScreenSize(kWidth, kHeight);
      session_->Frame(static_cast<float>(1.0 / kStepsPerSecond));
    }
    return true;
  }
  const BattleSceneManager& coaster() const { return session_->coaster(); }
  engine::GameObject* Control(const std::string& name) const {
    engine::GameObject* canvas = session_->scene().Find("Coaster/UICanvas");
    return canvas ? canvas->FindDeep(name) : nullptr;
  }
  Vec2 ScreenPointOf(Vec3 world) const {
    engine::Camera* camera = engine::Camera::Main(session_->scene());
    return camera ? Vec2(camera->WorldToScreenPoint(world)) : Vec2(-1.0f);
  }

 private:
  std::unique_ptr<CoasterSession> session_;
};

TEST(DesktopCoasterScreenshot, ShowsTheRideItsRidersTheQueueAndTheButtons) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gym-shot-coaster";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Seats to fill the ride's front, then a turn and a half so riders sit and others queue.
  std::vector<Click> clicks;
  for (int i = 1; i <= 5; ++i) clicks.push_back({"CarsButton", static_cast<double>(i)});
  clicks.push_back({"TicketButton", 6.0});
  const double seconds = 25.0;
  const std::string png = (dir / "shot.png").string();
  int exitCode = ShootWithGym(dir, "--scene coaster", clicks, seconds, png);
  if (exitCode != 0 && LogSays(dir, "this build has no window"))
    GTEST_SKIP() << "the gym binary was built without the desktop front end (GYM_BUILD_DESKTOP=OFF)";
  ASSERT_EQ(exitCode, 0) << "see " << (dir / "log.txt");
  EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "the coaster touched the gym's data directory";
  Picture picture;
  ASSERT_TRUE(ReadPng(png, &picture)) << png;
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, kHeight);

  CoasterOracle oracle;
  std::string error;
  ASSERT_TRUE(oracle.Start(clicks, seconds, &error)) << error;
  const BattleSceneManager& c = oracle.coaster();
  ASSERT_EQ(c.carsCount, 6);
  ASSERT_FALSE(c.OnTrainCustomerList.empty()) << "riders should be on the ride at this moment";
  ASSERT_FALSE(c.QueueCustomerList.empty());

  // The seven buttons and the back button where the screen's layout puts them.
  for (const char* name : {"TicketButton", "SpeedButton", "CarsButton", "AddStationCapacityButton",
                           "AddQueueCapacityButton", "AddNewComeSpeedButton", "LevelUpButton", "BackToGymButton"}) {
    engine::GameObject* control = oracle.Control(name);
    ASSERT_NE(control, nullptr) << name;
    const auto* rect = control->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << name;
    EXPECT_GE(ShareLookingLike(picture, rect->ScreenRect(), LayoutOracle::ExpectedColour(*control), 0.6f, 1.25f),
              0.3f)
        << name << ": its colour over its layout rect";
  }

  // The seats where the camera sees the turning ring: at a cart's centre, the cart or its seat
  // back in front of it (the camera looks at the far side of the ring from behind the backs).
  int seatsSeen = 0, seatsOnScreen = 0;
  std::string seen;
  for (const engine::GameObject* seat : c.carsTransformList) {
    const engine::GameObject* cart = seat->Find("Cart");
    const engine::GameObject* back = seat->Find("Back");
    ASSERT_TRUE(cart && back);
    const Vec2 at = oracle.ScreenPointOf(cart->position());
    if (at.x < 0 || at.y < 0 || at.x >= kWidth || at.y >= kHeight) continue;
    ++seatsOnScreen;
    const Color col = picture.At(at);
    seen += " (" + std::to_string(col.r) + ", " + std::to_string(col.g) + ", " + std::to_string(col.b) + ")";
    if (IsLike(col, cart->GetComponent<engine::Visual>()->color, 0.4f, 1.3f) ||
        IsLike(col, back->GetComponent<engine::Visual>()->color, 0.4f, 1.3f))
      ++seatsSeen;
  }
  EXPECT_GE(seatsOnScreen, 4);
  EXPECT_GE(seatsSeen * 4, seatsOnScreen * 3) << "seats seen as" << seen;

  // Riders on their seats and customers in the queue, each in its own colour (black and grey
  // ones say nothing by hue; the station's roof may hide a rider).
  auto inTheirColours = [&](const std::vector<engine::GameObject*>& customers, int* counted) {
    int like = 0;
    for (const engine::GameObject* customer : customers) {
      const Color body = customer->GetComponent<engine::Visual>()->color;
      if (std::abs(body.r - body.g) < 0.05f && std::abs(body.g - body.b) < 0.05f) continue;
      ++*counted;
      if (IsLike(picture.At(oracle.ScreenPointOf(customer->position())), body, 0.4f, 1.3f)) ++like;
    }
    return like;
  };
  int riders = 0, queued = 0;
  const int ridersSeen = inTheirColours(c.OnTrainCustomerList, &riders);
  const int queuedSeen = inTheirColours(c.QueueCustomerList, &queued);
  EXPECT_GE(ridersSeen * 2, riders) << "riders in their colours";
  EXPECT_GE(queuedSeen * 2, queued) << "queued customers in their colours";
  EXPECT_GT(riders + queued, 0);

  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
