#include "viewer/adapters/adapters.h"
#include "viewer/adapters/qdraw2.h"

namespace zel {

uint8_t scrnbuff[kScrnbuffSize];

namespace {

constexpr uint16_t kStride = 60;

}  // namespace

void CHIdraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t, int16_t) {
  CLINEH(x1, y1, x2, y2, scrnbuff, kStride);
}

void CLOdraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t) {
  CLINE(x1, y1, x2, y2, static_cast<uint16_t>(colour), scrnbuff, kStride);
}

// The buffer's 60 bytes a row land from byte 20 of each screen row, right of the readout strip:
// pixel 160 of 640 in high resolution, pixel 80 of 320 in low resolution.
void CGAdisplay(int16_t) {
  CLOAD(20, scrnbuff, kStride, 200);
  CCLEAR(scrnbuff, kScrnbuffSize / 2, 0);
}

}  // namespace zel
