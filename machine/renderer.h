#pragma once

#include "picture/indexed_image.h"

namespace zel::machine {

class Machine;

// What a person sees besides the display memory: the mouse pointer (an inverted cell in text mode,
// while the driver shows it) and the blinking text cursor. Snapshots leave both out.
struct Overlay {
  bool pointer = false;
  bool cursor = false;
};

// The visible display at the current mode's own size (text 640x350, EGA 640x350, CGA 640x200 or
// 320x200, Hercules 720x348), as indices into the mode's palette: 16 colours in text mode and EGA,
// 2 in CGA high resolution and Hercules, 4 in CGA low resolution.
picture::IndexedImage render_indexed(const Machine& m, const Overlay& overlay = {});

}  // namespace zel::machine
