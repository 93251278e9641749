#include "viewer/adapters/adapters.h"
#include "viewer/adapters/qdraw2.h"
#include "viewer/adapters/video_call.h"

#include "machine/video_modes.h"

namespace zel {

uint16_t page_addr[2] = {machine::kEgaPage0Segment, machine::kEgaPage1Segment};

namespace {

// The page argument is the viewing loop's 0 or 1; any other value counts as page 1, so the table
// is never read past its end.
uint16_t page_segment(int16_t page) {
  return page_addr[page == 0 ? 0 : 1];
}

}  // namespace

void EGAdraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t page) {
  ELINE(x1, y1, x2, y2, static_cast<uint16_t>(colour), page_segment(page));
}

void EGAdisplay(int16_t page) {
  video_call(0x05, static_cast<uint8_t>(page));
  const int16_t other = page == 0 ? 1 : 0;
  // The viewport is the 480 pixels right of the readout strip: from byte 20 (pixel 160) of each
  // row, 60 bytes wide. The strip keeps its text while the pages swap.
  ECLEAR(20, 60, 350, page_segment(other));
}

}  // namespace zel
