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

void CGAdisplay(int16_t) {
  CLOAD(20, scrnbuff, kStride, 200);
  CCLEAR(scrnbuff, kScrnbuffSize / 2, 0);
}

}  // namespace zel
