#include "viewer/adapters/adapters.h"
#include "viewer/adapters/video_call.h"

#include "machine/video_modes.h"

namespace zel {

void initgraphics(int16_t mode) {
  switch (mode) {
    case 1:
      video_call(0x00, machine::kEgaMode);
      video_call(0x05, 0x00);
      break;
    case 2:
      video_call(0x00, machine::kCgaHighMode);
      break;
    case 3:
      video_call(0x00, machine::kCgaLowMode);
      break;
    case 4:
      // The Hercules extension's graphics on (40h), then its pages as each frame's display leaves
      // them.
      video_call(0x40);
      HERdisplay(1);
      break;
    default:
      break;
  }
}

void exitgraphics(int16_t mode) {
  if (mode == 4) {
    video_call(0x41);  // the Hercules extension's graphics off
  } else {
    video_call(0x00, machine::kTextMode);
  }
}

}  // namespace zel
