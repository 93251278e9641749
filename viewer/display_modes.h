#pragma once

#include <cstdint>

namespace zel {

// The routine slots: colour mapping, segment drawing and frame presentation of the current mode.
using ColourRoutine = int16_t (*)(int16_t file_colour);
using DrawRoutine = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour,
                             int16_t page);
using DisplayRoutine = void (*)(int16_t page);

// The per-mode parameters, written only by gmode. Zero and empty before its first call.
extern int16_t HEIGHT;
extern double WIDTH;
extern int16_t XCENTRE;
extern int16_t ARN;
extern int16_t ARD;
extern int16_t halfht;
extern int16_t DIST;
extern ColourRoutine COLOUR;
extern DrawRoutine DRAW;
extern DisplayRoutine DISPLAY;

// Sets the parameters and slots for mode 1 EGA, 2 CGA high resolution, 3 CGA low resolution or
// 4 Hercules; any other number keeps the earlier values. halfht and DIST are derived in every case.
void gmode(int16_t mode);

int16_t EGAcolour(int16_t c);
int16_t CHIcolour(int16_t c);
int16_t CLOcolour(int16_t c);
int16_t HERcolour(int16_t c);

}  // namespace zel
