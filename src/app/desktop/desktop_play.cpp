// Playing in the window. Each frame: window events become the engine's input, the game steps by
// the real time that passed, the frame is drawn, and the loop waits for the display (vsync) and
// sleeps to the frame rate of FramePacing (60 or 30 a second, 30 after a while without input),
// so an idle gym does not keep a core busy.
//
// Minimising the window, hiding it, losing the focus or the app going to the background pause
// the game (the pause notification, and no stepping); coming back resumes it, without counting
// the time away as one long frame. A paused window sleeps until the window system has news and
// draws only when its picture was lost (WindowPacing). Closing the window runs the quit handling.
//
// The window plays the scene --scene opens; when that scene asks for another (the coaster's back
// button asks for the gym), the switch happens between two frames and the held pointers are let go.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <string>

#include "app/desktop/desktop_input.h"
#include "app/desktop/desktop_modes.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/frame_pacing.h"
#include "app/desktop/frame_renderer.h"
#include "app/desktop/frame_stats.h"
#include "app/desktop/portrait_fit.h"
#include "app/desktop/sdl_audio.h"
#include "app/host/played_scene.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "rewards/check_in.h"

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kOverlayFrames = 120;  // frames the frame-time overlay summarises

// The check-in's development key: today's claim opens again. It has no other effect.
void PressDevelopmentKey() {
  if (CheckIn* checkIn = CheckIn::Instance()) checkIn->OnDevelopmentKey();
}

class PlayLoop {
 public:
  PlayLoop(DesktopWindow& window, SceneSwitcher& scenes, FrameRenderer& renderer, FramePacing pacing)
      : window_(window), scenes_(scenes), renderer_(renderer), pacing_(pacing) {}

  void Run() {
    auto last = Clock::now();
    lastInput_ = last;
    bool wasPaused = false;
    while (running_) {
      auto frameStart = Clock::now();
      PumpEvents();
      if (!running_) break;
      bool paused = windowPacing_.paused();
      if (paused != wasPaused) {
        scenes_.current().Pause(paused);
        if (paused) touches_.CancelAll();
        wasPaused = paused;
        last = Clock::now();  // the time away is not one long frame
      }
      if (paused) {
        if (windowPacing_.TakePausedRedraw()) Present();
        SDL_WaitEvent(nullptr);  // the game stands still: nothing to do before the window system speaks
        continue;
      }

      auto now = Clock::now();
      float realDelta = std::chrono::duration<float>(now - last).count();
      last = now;
      const GameArea area = PortraitArea(window_.DrawableSize());
      engine::Input& input = scenes_.current().scene().input();
      input.SetScreenSize(static_cast<int>(area.size.x), static_cast<int>(area.size.y));
      pointer_.ApplyTo(input);
      touches_.ApplyTo(input);
      scenes_.current().Frame(realDelta);
      touches_.EndFrame();
      if (!FollowSwitch(&last)) return;
      Draw();
      RecordFrameTime(std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
      window_.Swap();
      windowPacing_.Presented();

      const double sinceInput = std::chrono::duration<double>(Clock::now() - lastInput_).count();
      const double frameCap = 1.0 / TargetFrameRate(pacing_, sinceInput);  // seconds, the shortest frame
      double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
      if (spent < frameCap) SDL_Delay(static_cast<Uint32>((frameCap - spent) * 1000.0));
    }
    scenes_.current().Quit();
  }

 private:
  // False when the next scene could not be opened: the old one has quit, nothing is left to play.
  bool FollowSwitch(Clock::time_point* last) {
    std::string error;
    if (scenes_.FollowSwitchRequest(&error)) {
      touches_.CancelAll();
      touches_.EndFrame();
      pointer_ = PointerFeed();
      *last = Clock::now();  // building the next scene is not one long frame of it
      return true;
    }
    if (error.empty()) return true;
    std::cerr << "gym: " << error << "\n";
    return false;
  }

  void Draw() {
    const engine::Vec2 window = window_.DrawableSize();
    const GameArea area = PortraitArea(window);
    const engine::Vec2 pixels = area.size;  // the overlay sits on the game's screen
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer_.Render(scenes_.current().scene(), area, window);
    if (showFrameTimes_) {
      FrameTimeSummary s = Summarize(std::vector<double>(frameTimes_.begin(), frameTimes_.end()));
      char line[96];
      std::snprintf(line, sizeof(line), "%.1f ms  p99 %.1f ms", s.median, s.p99);
      int size = std::max(12, static_cast<int>(pixels.y / 50));
      renderer_.ui().DrawLabel(line, area.origin + engine::Vec2(10.0f, pixels.y - 2.2f * size), size,
                               engine::Color(1.0f, 1.0f, 0.6f, 1.0f), window);
    }
    renderer_.ui().EndFrame();
  }

  void Present() {
    Draw();
    window_.Swap();
    windowPacing_.Presented();
  }

  void RecordFrameTime(double milliseconds) {
    frameTimes_.push_back(milliseconds);
    if (frameTimes_.size() > kOverlayFrames) frameTimes_.pop_front();
  }

  engine::Vec2 MousePoint(int x, int y) const {
    const engine::Vec2 drawable = window_.DrawableSize();
    return WindowToGame(WindowToScreen(engine::Vec2(static_cast<float>(x), static_cast<float>(y)), window_.WindowSize(),
                                       drawable),
                        PortraitArea(drawable));
  }
  engine::Vec2 TouchPoint(float x, float y) const {
    const engine::Vec2 drawable = window_.DrawableSize();
    return WindowToGame(TouchToScreen({x, y}, drawable), PortraitArea(drawable));
  }

  void PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (IsPlayerInput(e.type)) lastInput_ = Clock::now();
      switch (e.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_APP_WILLENTERBACKGROUND: windowPacing_.On(WindowEvent::EnteredBackground); break;
        case SDL_APP_DIDENTERFOREGROUND: windowPacing_.On(WindowEvent::EnteredForeground); break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: windowPacing_.On(WindowEvent::FocusLost); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: windowPacing_.On(WindowEvent::FocusGained); break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: windowPacing_.On(WindowEvent::Hidden); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: windowPacing_.On(WindowEvent::Shown); break;
            case SDL_WINDOWEVENT_EXPOSED: windowPacing_.On(WindowEvent::Exposed); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: windowPacing_.On(WindowEvent::Resized); break;
            case SDL_WINDOWEVENT_CLOSE: running_ = false; break;
            default: break;
          }
          break;
        // A finger also arrives as a made-up mouse event; the finger itself is the one that counts.
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) pointer_.Move(MousePoint(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            pointer_.Down(MousePoint(e.button.x, e.button.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            pointer_.Up(MousePoint(e.button.x, e.button.y));
          break;
        case SDL_FINGERDOWN:
          touches_.FingerDown(e.tfinger.fingerId, TouchPoint(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERMOTION:
          touches_.FingerMoved(e.tfinger.fingerId, TouchPoint(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERUP:
          touches_.FingerUp(e.tfinger.fingerId, TouchPoint(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_KEYDOWN:
          if (e.key.repeat) break;
          if (e.key.keysym.sym == SDLK_r) PressDevelopmentKey();
          if (e.key.keysym.sym == SDLK_F3) showFrameTimes_ = !showFrameTimes_;
          break;
        default: break;
      }
    }
  }

  static bool IsPlayerInput(Uint32 type) {
    switch (type) {
      case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
      case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP: case SDL_KEYDOWN:
        return true;
      default:
        return false;
    }
  }

  DesktopWindow& window_;
  SceneSwitcher& scenes_;
  FrameRenderer& renderer_;
  const FramePacing pacing_;
  Clock::time_point lastInput_;  // of the last tap, click, key or pointer move
  bool running_ = true;
  WindowPacing windowPacing_;
  PointerFeed pointer_;
  TouchTracker touches_;
  std::deque<double> frameTimes_;  // milliseconds of work per frame, newest last
  bool showFrameTimes_ = false;
};

}  // namespace

int RunPlay(const CommandLine& cl, HostSetup& setup) {
  DesktopWindow window;
  std::string error;
  WindowOptions options;
  if (cl.windowWidth > 0) {
    options.width = cl.windowWidth;
    options.height = cl.windowHeight;
  }
  options.iconFile = setup.session.contentDir + "/icons/gym.png";
  if (!window.Open(options, &error)) {
    std::cerr << NoWindowMessage(error) << "\n";
    return 1;
  }
  // The audio device outlives the session that plays through it.
  SdlAudio audio(setup.session.contentDir);
  audio.Open();
  setup.session.audio = &audio;
  // Only a player at the window opens pages; the capture modes leave the opener empty.
  setup.session.openUrl = [](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) engine::log::Warn(std::string("Cannot open the page: ") + SDL_GetError());
  };
  SceneSwitcher scenes(setup);
  SceneChoice choice = SceneChoice::Gym;
  if (!ParseSceneChoice(cl.scene, &choice) || !scenes.Open(choice, &error)) {
    std::cerr << "gym: " << error << "\n";
    return 1;
  }
  FrameRenderer renderer;
  if (!renderer.Init(setup.session.contentDir, &error)) {
    std::cerr << "gym: " << error << "\n";
    return 1;
  }
  PlayLoop(window, scenes, renderer, FramePacingFromSettings(setup.settings)).Run();
  return 0;
}

}  // namespace desktop
