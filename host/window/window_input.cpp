#include "host/window/window_input.h"

#include <cmath>

#include "machine/cp437.h"
#include "machine/phosphor.h"
#include "machine/video_modes.h"

namespace zel::host {

namespace window {

void ButtonLatch::press(uint16_t bit) {
  down_ |= bit;
  unseen_ |= bit;
  ignored_ &= static_cast<uint16_t>(~bit);
}

void ButtonLatch::release(uint16_t bit) {
  if (unseen_ & bit & ~ignored_) latched_ |= bit;
  down_ &= static_cast<uint16_t>(~bit);
  ignored_ &= static_cast<uint16_t>(~bit);
}

void ButtonLatch::display_switched() {
  ignored_ = down_;
  unseen_ = 0;
  latched_ = 0;
}

uint16_t ButtonLatch::take_for_read() {
  const uint16_t bits = static_cast<uint16_t>((down_ | latched_) & ~ignored_);
  unseen_ = 0;
  latched_ = 0;
  return bits;
}

Point MotionScale::add(int dx, int dy, int window_width) {
  if (window_width <= 0) return {};
  const double scale = kUnitsAcrossWindow / window_width;
  rest_x_ += dx * scale;
  rest_y_ += dy * scale;
  const double whole_x = std::trunc(rest_x_);
  const double whole_y = std::trunc(rest_y_);
  rest_x_ -= whole_x;
  rest_y_ -= whole_y;
  return {static_cast<int>(whole_x), static_cast<int>(whole_y)};
}

std::string text_to_keys(std::string_view utf8) {
  std::string keys;
  while (!utf8.empty()) {
    const int code = machine::cp437_code(machine::next_code_point(utf8));
    if (code >= 0) keys.push_back(static_cast<char>(code));
  }
  return keys;
}

void ViewKeys::add(uint16_t key) {
  if (keys_.size() < kMost) keys_.push_back(key);
}

uint16_t ViewKeys::take() {
  if (keys_.empty()) return 0;
  const uint16_t key = keys_.front();
  keys_.pop_front();
  return key;
}

std::string phosphor_notice(machine::Phosphor phosphor, bool two_colour_mode_on) {
  std::string text = "phosphor " + std::string(machine::phosphor_name(phosphor));
  if (!two_colour_mode_on) text += " (shows in CGA high resolution and Hercules)";
  return text;
}

bool two_colour_mode_on(const machine::Machine& m) {
  return m.hercules.graphics_on() || m.video.mode == machine::kCgaHighMode;
}

}  // namespace window

}  // namespace zel::host
