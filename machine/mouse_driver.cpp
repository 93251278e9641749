#include "machine/mouse_driver.h"

#include <algorithm>
#include <cstdint>

#include "machine/regs.h"

namespace zel::machine {

namespace {

constexpr int kMaxX = 639;
constexpr int kMaxY = 199;

int32_t saturate16(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

void MouseDriver::call(Regs& r) {
  switch (r.ax()) {
    case 0x00:
      if (!installed) {
        r.set_ax(0);
        return;
      }
      x_ = (kMaxX + 1) / 2;
      y_ = (kMaxY + 1) / 2;
      show_count_ = -1;
      motion_x_ = motion_y_ = 0;
      r.set_ax(0xFFFF);
      r.set_bx(2);
      break;
    case 0x01:
      if (show_count_ < 0) ++show_count_;
      break;
    case 0x02:
      if (show_count_ > INT16_MIN) --show_count_;
      break;
    case 0x03:
      r.set_bx(buttons_);
      r.set_cx(static_cast<uint16_t>(x_));
      r.set_dx(static_cast<uint16_t>(y_));
      break;
    case 0x04:
      move_to(static_cast<int16_t>(r.cx()), static_cast<int16_t>(r.dx()));
      break;
    case 0x0B:
      r.set_cx(static_cast<uint16_t>(motion_x_));
      r.set_dx(static_cast<uint16_t>(motion_y_));
      motion_x_ = motion_y_ = 0;
      break;
    default:
      break;
  }
}

void MouseDriver::move_to(int x, int y) {
  x_ = std::clamp(x, 0, kMaxX);
  y_ = std::clamp(y, 0, kMaxY);
}

void MouseDriver::add_motion(int dx, int dy) {
  motion_x_ = saturate16(int64_t{motion_x_} + dx);
  motion_y_ = saturate16(int64_t{motion_y_} + dy);
}

}  // namespace zel::machine
