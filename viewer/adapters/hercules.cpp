#include "viewer/adapters/adapters.h"
#include "viewer/adapters/video_call.h"
#include "viewer/platform/dos.h"

namespace zel {

namespace {

void extension_at(uint8_t function, int16_t x, int16_t y) {
  machine::Regs r;
  r.ah = function;
  r.di = static_cast<uint16_t>(x);
  r.bp = static_cast<uint16_t>(y);
  int86(0x10, r);
}

}  // namespace

// The extension draws its own lines: 48h moves the current point, 49h draws from it, both ends
// included and clipped to the page.
void HERdraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t, int16_t) {
  extension_at(0x48, x1, y1);
  extension_at(0x49, x2, y2);
}

// Shows the page just drawn (45h), makes the other one the drawing page (43h) and clears it
// (42h): the next frame is drawn out of sight.
void HERdisplay(int16_t page) {
  video_call(0x45, static_cast<uint8_t>(page));
  video_call(0x43, page == 0 ? 1 : 0);
  video_call(0x42);
}

}  // namespace zel
