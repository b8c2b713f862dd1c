#include "sim/run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "app/host/game_session.h"
#include "engine/prefs_store.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/wall_clock.h"
#include "sim/policy.h"
#include "sim/recorder.h"
#include "sim/run_series.h"
#include "simulation/gym_scene_manager.h"

namespace {

constexpr double kExactFrameSeconds = 1.0 / 60.0;  // the frame of `gym --headless`: one tick
// Fast mode's frame, in ticks: 1/5 s. Customers live a coarse frame as the game's own frames
// (Time::fineSteps), so their walks and trainings end where they would in exact mode; the gym
// manager, which hears of a free slot or of the head of the line at the door only at the next
// frame's start, gives the steps it was late back to the customers it then sets going
// (GymSceneManager::DoorNews). Without that the door, a full gym's bottleneck, lost 2 %.
constexpr int64_t kFastFrameTicks = 12;
// Its first half hour fast mode plays at the game's own frames: the tutorial and the first
// purchases come seconds apart, and a fifth of a second each would show in their times.
constexpr int64_t kTicksPerMinute = 60 * 60;
constexpr int64_t kFastOpeningTicks = 30 * kTicksPerMinute;
constexpr double kAwayForParity = 8.0 * 3600.0;
constexpr int kParityFrames = 600;  // frames to wait for the offline offer after coming back

// The first start of every run: a Monday morning, so the days of the check-in and the wheel fall
// the same way for every policy.
std::chrono::system_clock::time_point FirstStart() {
  return std::chrono::sys_days{std::chrono::January / 4 / 2027} + std::chrono::hours(9);
}

class Run {
 public:
  Run(const RunPlan& plan, GameSession& session, engine::ManualWallClock& clock, Policy& policy, RunResult* result,
      SeriesWriter& series)
      : plan_(plan), session_(session), clock_(clock), policy_(policy), result_(result), player_(session),
        recorder_(session.gym(), result, &series), defaultFixedStep_(session.scene().time().fixedDeltaTime) {
    const bool keepPresses = plan.mode == SimMode::Exact;
    player_.SetPressListener([this, &series, keepPresses](const PressRecord& press) {
      recorder_.Pressed(press.control);
      if (keepPresses) series.Add(press);
    });
  }

  void PlaySpan(const std::function<void(double)>& progress) {
    const double span = plan_.hours * 3600.0;
    const bool endless = std::isinf(policy_.SessionSeconds());
    // Played ticks of the span: as `gym --headless --seconds` counts its frames.
    const int64_t lastFrame = endless ? std::llround(span / kExactFrameSeconds) : INT64_MAX;
    int64_t nextProgress = 0;
    while (wallSeconds_ < span - 1e-9 && frame_ < lastFrame) {
      const double sessionEnd = std::min(span, wallSeconds_ + policy_.SessionSeconds());
      const int64_t sessionLast =
          endless ? lastFrame : frame_ + std::llround((sessionEnd - wallSeconds_) / kExactFrameSeconds);
      PlayFrames(sessionLast, lastFrame);
      if (progress && frame_ >= nextProgress) {
        progress(std::min(1.0, wallSeconds_ / span));
        nextProgress = frame_ + 216000;
      }
      if (!endless && wallSeconds_ < span - 1e-9) GoAway(std::min(policy_.AwaySeconds(), span - wallSeconds_));
    }
    result_->finalGold = session_.gym().saveData->Gold;
    result_->finalWorld = session_.gym().CurrentWorldIndex;
    result_->playedHours = static_cast<double>(frame_) * kExactFrameSeconds / 3600.0;
  }

  // After the span: the offline reward of eight hours away, against eight hours of play.
  void MeasureOfflineParity() {
    double covered = 0.0, gold = 0.0;
    for (auto s = result_->recentSamples.rbegin(); s != result_->recentSamples.rend() && covered < kAwayForParity;
         ++s) {
      covered += 60.0;
      gold += s->goldPerSecond * 60.0;
    }
    result_->playedGold8h = covered > 0.0 ? gold * kAwayForParity / covered : 0.0;
    session_.Pause(true);
    wallSeconds_ += kAwayForParity;
    SetClock();
    session_.Pause(false);
    GymSceneManager& gym = session_.gym();
    for (int i = 0; i < kParityFrames && !gym.screen.OffLineRewardPanel->activeSelf(); ++i)
      session_.Frame(static_cast<float>(kExactFrameSeconds));
    result_->offlineGold8h = gym.screen.OffLineRewardPanel->activeSelf() ? gym.offLineBaseReward : 0.0;
  }

 private:
  void SetClock() {
    clock_.Set(FirstStart() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                  std::chrono::duration<double>(wallSeconds_)));
  }

  // Ticks the next frame takes: one in exact mode, in fast mode's opening and while a press is
  // on its way (down, up, clicked: a finger's two frames, and the next press of a run of them,
  // come as quickly as in exact mode); otherwise a fast frame, up to `until`.
  int64_t FrameTicks(int64_t until) const {
    if (plan_.mode == SimMode::Exact || frame_ < kFastOpeningTicks || !player_.CanPress()) return 1;
    // Nor past a whole minute of play, where the recorder takes its sample.
    const int64_t toMinute = kTicksPerMinute - frame_ % kTicksPerMinute;
    return std::min({kFastFrameTicks, until - frame_, toMinute});
  }

  // The loop of `gym --headless`: frames under a full-screen ad stand the game still and do not
  // count; presses go only into frames in which the game runs, and none into the last two, so a
  // replay of the same presses ends on the same frame. frame_ counts ticks of the game's own
  // frame rate, which a fast frame takes several of.
  void PlayFrames(int64_t until, int64_t lastFrame) {
    int64_t stillFrames = 0;
    const int64_t maxStillFrames = 60 * 3600;
    while (frame_ < until) {
      const bool gameRuns = session_.scene().time().timeScale > 0.0f;
      player_.BeginFrame(frame_, static_cast<double>(frame_) * kExactFrameSeconds, gameRuns && frame_ + 2 < lastFrame);
      if (gameRuns) policy_.Act(player_);
      const int64_t ticks = FrameTicks(until);
      const double seconds = static_cast<double>(ticks) * kExactFrameSeconds;
      // Coarse frames with the default fixed step would still take fifty fixed steps a second.
      session_.scene().time().fixedDeltaTime = ticks > 1 ? static_cast<float>(seconds) : defaultFixedStep_;
      session_.Frame(static_cast<float>(seconds));
      player_.EndFrame();
      wallSeconds_ += seconds;  // the wall clock runs on under an ad too
      SetClock();
      if (gameRuns) {
        frame_ += ticks;
        recorder_.AfterFrame(session_.gym(), seconds, wallSeconds_ / 3600.0, (wallSeconds_ - awaySeconds_) / 3600.0);
      } else if (++stillFrames > maxStillFrames) {
        break;  // an ad that never ends; the run goes on without the policy's presses
      }
    }
  }

  void GoAway(double seconds) {
    session_.Pause(true);
    wallSeconds_ += seconds;
    awaySeconds_ += seconds;
    SetClock();
    session_.Pause(false);
    recorder_.Resync(session_.gym());
  }

  const RunPlan& plan_;
  GameSession& session_;
  engine::ManualWallClock& clock_;
  Policy& policy_;
  RunResult* result_;
  Player player_;
  Recorder recorder_;
  float defaultFixedStep_;
  double wallSeconds_ = 0.0;  // since the first start
  double awaySeconds_ = 0.0;  // of it, away from the game
  int64_t frame_ = 0;         // played ticks
};

}  // namespace

const char* ModeName(SimMode mode) { return mode == SimMode::Exact ? "exact" : "fast"; }

bool RunOne(const RunPlan& plan, RunResult* result, std::string* error, const std::function<void(double)>& progress) {
  std::unique_ptr<Policy> policy = MakePolicy(plan.policy);
  if (!policy) {
    *error = "no policy named " + plan.policy;
    return false;
  }
  engine::Settings settings;
  settings.Set("ads.viewer", "watch");
  engine::ManualWallClock clock(FirstStart(), "UTC");
  SessionOptions options;
  options.contentDir = plan.contentDir;
  options.seed = plan.seed;
  auto store = engine::MakeMemoryPreferencesStore();
  if (plan.seedSave) plan.seedSave(*store);
  options.store = store.get();
  options.clock = &clock;
  options.viewerFree = true;
  auto session = GameSession::Create(options, settings, error);
  if (!session) return false;
  // Fast frames are lived by the customers in steps of the game's own frame.
  if (plan.mode == SimMode::Fast) session->scene().time().fineStep = static_cast<float>(kExactFrameSeconds);

  result->policy = plan.policy;
  result->seed = plan.seed;
  result->mode = ModeName(plan.mode);
  result->hours = plan.hours;
  result->series = plan.series;
  if (!result->series.folder) {
    result->series = {ScratchFolder::Make(error), "run"};
    if (!result->series.folder) return false;
  }
  SeriesWriter series;
  if (!series.Open(&result->series, error)) return false;
  Run run(plan, *session, clock, *policy, result, series);
  run.PlaySpan(progress);
  run.MeasureOfflineParity();
  return series.Close(error);
}
