#include "host/window/sdl_window.h"

#include <algorithm>
#include <vector>

namespace zel::host {

namespace {

// SDL falls back to drivers that draw nowhere (offscreen, dummy); without a display the window must
// fail instead, so only the drivers of a desktop are tried, unless SDL_VIDEODRIVER names one. The
// Wayland driver is tried only when a Wayland display may exist: its library prints a complaint of
// its own otherwise.
bool init_video(std::string& error) {
  if (SDL_getenv("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  std::vector<const char*> drivers{"x11"};
  if (SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR")) drivers.push_back("wayland");
  for (const char* driver : drivers) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (!error.empty()) error += "; ";
    error += SDL_GetError();
  }
  const char* display = SDL_getenv("DISPLAY");
  error += display ? std::string(" (DISPLAY=") + display + ")" : " (DISPLAY is not set)";
  return false;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!init_video(error)) return nullptr;
  std::unique_ptr<SdlWindow> w(new SdlWindow);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  const window::Size size = window::initial_size({usable.w, usable.h});
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (w->window_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (w->window_ && !w->renderer_) {
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!w->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return w;
}

SdlWindow::~SdlWindow() {
  SDL_SetRelativeMouseMode(SDL_FALSE);
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

bool SdlWindow::ensure_textures(int w, int h, window::Rect target) {
  if (!frame_ || frame_w_ != w || frame_h_ != h) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!frame_) return false;
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    frame_w_ = w;
    frame_h_ = h;
  }
  if (!targets_work_) return true;
  // Whole-pixel factors that reach at least the target size; capped so a huge window does not
  // make a huge texture (the last step then smooths a little more).
  const int kx = std::clamp((target.w + w - 1) / w, 1, 8);
  const int ky = std::clamp((target.h + h - 1) / h, 1, 8);
  if (!scaled_ || scaled_w_ != w * kx || scaled_h_ != h * ky) {
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w * kx,
                                h * ky);
    if (!scaled_) {
      targets_work_ = false;
      return true;
    }
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaled_w_ = w * kx;
    scaled_h_ = h * ky;
  }
  return true;
}

void SdlWindow::show(const picture::IndexedImage& image) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const window::Rect r = window::letterbox({out_w, out_h});
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (image.width <= 0 || image.height <= 0 || !ensure_textures(image.width, image.height, r)) {
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_UpdateTexture(frame_, nullptr, picture::rgb_bytes(image).data(), image.width * 3);
  SDL_Texture* source = frame_;
  if (targets_work_ && scaled_) {
    if (SDL_SetRenderTarget(renderer_, scaled_) == 0 &&
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr) == 0) {
      source = scaled_;
    } else {
      targets_work_ = false;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  SDL_RenderClear(renderer_);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer_, source, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::set_title(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

window::Rect SdlWindow::picture() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return window::letterbox({w, h});
}

int SdlWindow::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int SdlWindow::refresh_rate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60;
}

bool SdlWindow::has_focus() const {
  return SDL_GetMouseFocus() == window_ || SDL_GetKeyboardFocus() == window_;
}

void SdlWindow::warp(window::Point p) {
  SDL_WarpMouseInWindow(window_, p.x, p.y);
}

void SdlWindow::set_relative_mouse(bool on) {
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(SDL_DISABLE);
}

}  // namespace zel::host
