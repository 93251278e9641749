#pragma once

#include <cstdint>

namespace zel::machine {

struct Regs;

// The resident mouse driver (INT 33h), functions 0, 1, 2, 3, 4 and 0Bh. Position in the units of
// the 640x200 text grid (a cell is 8x8), motion counters that accumulate until read, and the
// show/hide counter of the usual drivers (the pointer shows while it is 0).
class MouseDriver {
 public:
  // One driver call, function in AX. The machine lets its host feed input before functions 3 and
  // 0Bh and tells it of the pointer's new place after function 4.
  void call(Regs& r);
  // Functions 0, 1, 2 and 4 change what the pointer looks like or where it is: the picture.
  static bool changes_picture(uint16_t function) { return function <= 0x02 || function == 0x04; }

  // Fed by a host.
  bool installed = true;
  void move_to(int x, int y);       // absolute position, clamped to the screen
  void add_motion(int dx, int dy);  // mickeys; counters saturate at the 16-bit range
  void set_buttons(uint16_t bits) { buttons_ = bits; }

  int x() const { return x_; }
  int y() const { return y_; }
  uint16_t buttons() const { return buttons_; }
  bool pointer_visible() const { return show_count_ >= 0; }

 private:
  int x_ = 320, y_ = 100;
  uint16_t buttons_ = 0;
  int32_t motion_x_ = 0, motion_y_ = 0;
  int show_count_ = -1;
};

}  // namespace zel::machine
