#include "host/window_input.h"

#include <cmath>

#include "machine/cp437.h"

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

namespace {

// One code point from the front of text, or -1 for a malformed sequence (one byte is skipped).
long next_code_point(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const int length = lead < 0x80       ? 1
                     : lead >> 5 == 6  ? 2
                     : lead >> 4 == 14 ? 3
                     : lead >> 3 == 30 ? 4
                                       : 0;
  if (length == 0 || static_cast<int>(text.size()) < length) {
    text.remove_prefix(1);
    return -1;
  }
  long code = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >> 6 != 2) {
      text.remove_prefix(1);
      return -1;
    }
    code = code << 6 | (c & 0x3F);
  }
  text.remove_prefix(length);
  return code;
}

}  // namespace

std::string text_to_keys(std::string_view utf8) {
  std::string keys;
  while (!utf8.empty()) {
    const long code = next_code_point(utf8);
    if (code >= 0x20 && code < 0x7F) {
      keys.push_back(static_cast<char>(code));
      continue;
    }
    if (code < 0x80) continue;
    for (int k = 0x80; k < 0x100; ++k) {
      if (machine::kCp437[k] == code) {
        keys.push_back(static_cast<char>(k));
        break;
      }
    }
  }
  return keys;
}

}  // namespace window

}  // namespace zel::host
