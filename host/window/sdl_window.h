#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "host/window/window_layout.h"
#include "picture/indexed_image.h"

namespace zel::host {

// The SDL window and its picture: the display image letterboxed to 4:3 and kept sharp (scaled up
// by whole pixels, then smoothly to the final size).
class SdlWindow {
 public:
  // Opens the window at its first size. On failure returns nothing and gives SDL's reason.
  static std::unique_ptr<SdlWindow> open(const std::string& title, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void show(const picture::IndexedImage& image);
  void set_title(const std::string& title);

  // The picture's place and the window's size, in window coordinates (those of mouse events).
  window::Rect picture() const;
  int width() const;
  // The display's refresh rate in Hz (60 when SDL does not know it).
  int refresh_rate() const;
  bool has_focus() const;
  void warp(window::Point p);
  void set_relative_mouse(bool on);

 private:
  SdlWindow() = default;
  bool ensure_textures(int w, int h, window::Rect target);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;   // the image at its own size
  SDL_Texture* scaled_ = nullptr;  // the image scaled up by whole pixels, or none
  int frame_w_ = 0, frame_h_ = 0;
  int scaled_w_ = 0, scaled_h_ = 0;
  bool targets_work_ = true;
};

}  // namespace zel::host
