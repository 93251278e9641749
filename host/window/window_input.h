#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "host/window/window_layout.h"
#include "machine/machine.h"
#include "machine/phosphor.h"

namespace zel::host {

// How the window's mouse and keyboard events become what the viewer's reads see.
namespace window {

// Driver button bits.
constexpr uint16_t kLeftButton = 1;
constexpr uint16_t kRightButton = 2;
constexpr uint16_t kMiddleButton = 4;

// The button state the viewer's reads of function 3 see. A press always reaches one read, even when
// it is released before the read comes. A button still held when the display switches between the
// options screen and a view is not a new click: it reads as up until it is pressed again, so the
// click on SHOW does not end the view it opens and the click that ends a view does not select the
// SHOW marker the pointer is put on.
class ButtonLatch {
 public:
  void press(uint16_t bit);
  void release(uint16_t bit);
  void display_switched();
  // The bits for the coming read; from then on the presses made so far count as seen.
  uint16_t take_for_read();

 private:
  uint16_t down_ = 0;
  uint16_t unseen_ = 0;   // pressed since the last read
  uint16_t latched_ = 0;  // pressed and released since the last read
  uint16_t ignored_ = 0;  // held over a display switch
};

// A drag across the window's width turns the model about half a turn: pi / 0.003 units of motion.
constexpr double kUnitsAcrossWindow = 3.14159265358979 / 0.003;

// Relative motion in window pixels to driver motion units, at the same scale both ways; the
// fractions of a unit carry over, so slow motion still turns the model.
class MotionScale {
 public:
  Point add(int dx, int dy, int window_width);
  void reset() { rest_x_ = rest_y_ = 0.0; }

 private:
  double rest_x_ = 0.0;
  double rest_y_ = 0.0;
};

// The BIOS codes of the view keys whose character is none (see ProgramEvents::view_key).
constexpr uint16_t kF10Key = 0x4400;
constexpr uint16_t kHomeKey = 0x4700;

// View keys pressed and not yet taken, oldest first. A wheel spun fast gives many notches; past
// kMost waiting, more are dropped, so a view that is slow to draw does not zoom on long after.
class ViewKeys {
 public:
  static constexpr std::size_t kMost = 32;
  void add(uint16_t key);
  // The oldest key, or 0 when none waits.
  uint16_t take();

 private:
  std::deque<uint16_t> keys_;
};

// What the title says of F11's phosphor: its name, and where it shows when the display is in a
// mode that has its own colours (text, EGA, CGA low resolution).
std::string phosphor_notice(machine::Phosphor phosphor, bool two_colour_mode_on);

// Whether the display shows the phosphor now: CGA high resolution or Hercules graphics.
bool two_colour_mode_on(const machine::Machine& m);

// Typed text (UTF-8) as keyboard codes of code page 437: printable ASCII and the characters of the
// upper half of the code page; anything else has no key and is dropped.
std::string text_to_keys(std::string_view utf8);

}  // namespace window

}  // namespace zel::host
