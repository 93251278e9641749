#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "machine/machine.h"
#include "picture/letterbox.h"

namespace zel::host {

// Where the display goes in the window and how window positions map to the mouse driver's units.
// The picture always has the 4:3 shape of a monitor, whatever the mode's pixel size.
namespace window {

// The 4:3 fit is the pictures' own: the window shows what a picture file holds.
using picture::letterbox;
using picture::Rect;
using picture::Size;

struct Point {
  int x = 0;
  int y = 0;
};

// The driver's position grid: 80x25 cells of 8x8 units.
constexpr int kUnitsWide = 640;
constexpr int kUnitsHigh = 200;

// The window's first size: 960x720, or the largest 4:3 size that fits nine tenths of the usable
// screen when that is smaller. An unknown screen (0x0) gets 960x720.
Size initial_size(Size usable);

// A window position to driver units, clamped to the grid (the pointer stays on the screen when the
// host pointer is on the border).
Point to_units(const Rect& picture, Point window_position);

// The window position of the middle of the cell that holds driver unit (x, y), so that the host
// pointer put there maps back to the same cell at any window size.
Point cell_centre(const Rect& picture, Point units);

// What a window last showed, to tell whether the next present has anything new: the screen's
// generation, the pointer and the cell it is in, and the text cursor of its blink.
struct Shown {
  uint64_t generation = ~uint64_t{0};
  bool pointer = false;
  int pointer_cell = -1;
  bool cursor = false;
  bool operator==(const Shown&) const = default;
};

// What the machine wants shown now: the pointer where the driver shows it, outside a view; the
// cursor as the host's blink has it.
Shown shown_now(const machine::Machine& m, bool viewing, bool cursor);

// The snapshot's file name for a local time: zel-YYYYMMDD-HHMMSS.png.
std::string snapshot_name(const std::tm& local);

}  // namespace window

}  // namespace zel::host
