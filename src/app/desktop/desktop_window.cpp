#include "app/desktop/desktop_window.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>

#include "app/desktop/png_file.h"
#include "engine/log.h"

namespace desktop {

DesktopWindow::~DesktopWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopWindow::Open(const WindowOptions& options, std::string* error) {
  // Mesa's software renderer starts a raster thread for every core. For a picture this size,
  // handing the tiles to other threads and waking them several times a frame (the world, the
  // UI's picture, the picture laid over the world) costs more CPU than the threads save: measured
  // on a full gym, 6.1 ms of CPU a frame rasterized on the drawing thread against 7.0 ms with two
  // raster threads, the frame itself 6.4 ms, well inside 60 a second. Unless the user chose a
  // count, none.
  // Read when the first GL context is made; other drivers ignore it.
  setenv("LP_NUM_THREADS", "0", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (options.needsDisplay && invisible && !(asked && *asked)) {
    *error = "no display found (DISPLAY and WAYLAND_DISPLAY are not set or not reachable)";
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  int width = options.width, height = options.height;
  SDL_Rect usable;
  if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    // Leave room for the title bar; a phone-shaped window that does not fit shrinks as a whole.
    float fit = std::min(1.0f, std::min(static_cast<float>(usable.h - 48) / height, static_cast<float>(usable.w) / width));
    if (fit > 0.2f && fit < 1.0f) {
      width = static_cast<int>(width * fit);
      height = static_cast<int>(height * fit);
    }
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow("Gym", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    *error = SDL_GetError();
    return false;
  }
  if (!options.iconFile.empty()) SetIcon(options.iconFile);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

engine::Vec2 DesktopWindow::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return engine::Vec2(static_cast<float>(w), static_cast<float>(h));
}

engine::Vec2 DesktopWindow::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return engine::Vec2(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
}

void DesktopWindow::SetIcon(const std::string& pngFile) {
  RgbaImage icon;
  std::string error;
  if (!ReadPng(pngFile, &icon, &error)) {
    engine::log::Warn("window icon: " + error);
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

void DesktopWindow::Swap() { SDL_GL_SwapWindow(window_); }

std::string DesktopWindow::RendererName() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "unknown";
}

}  // namespace desktop
