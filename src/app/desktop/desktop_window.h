#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, portrait, resizable, high-DPI aware.
#include <string>

#include "engine/math.h"

struct SDL_Window;

namespace desktop {

struct WindowOptions {
  int width = 540;       // window units
  int height = 960;
  bool visible = true;   // false: a hidden window (screenshots), the context still renders
  bool vsync = true;
  bool fitToDisplay = true;  // shrink (keeping the shape) when the display is smaller
  // SDL falls back to drivers that show nothing ("offscreen", "dummy") when there is no display.
  // Fine for a screenshot; a window to play in needs a display (unless SDL_VIDEODRIVER asks).
  bool needsDisplay = true;
  std::string iconFile;  // PNG shown by the window manager; none when empty or unreadable
};

// A window that only renders, for screenshots, measured frames, tests and benchmarks: hidden,
// never waiting for the display, its size as asked, and content with an offscreen driver.
inline WindowOptions RenderOnlyWindow(int width, int height) {
  WindowOptions options;
  options.width = width;
  options.height = height;
  options.visible = false;
  options.vsync = false;
  options.fitToDisplay = false;
  options.needsDisplay = false;
  return options;
}

class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Starts SDL's video and opens the window and its context; false with SDL's reason.
  bool Open(const WindowOptions& options, std::string* error);
  SDL_Window* handle() const { return window_; }
  engine::Vec2 WindowSize() const;    // window units
  engine::Vec2 DrawableSize() const;  // pixels
  void Swap();
  bool vsync() const { return vsync_; }
  std::string RendererName() const;   // the GL renderer's name, for the frame statistics

 private:
  void SetIcon(const std::string& pngFile);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoStarted_ = false;
  bool vsync_ = false;
};

}  // namespace desktop
