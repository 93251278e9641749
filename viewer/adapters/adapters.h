#pragma once

#include <cstdint>

namespace zel {

// Where the two EGA pages of video mode 10h begin: A000h and A800h.
extern uint16_t page_addr[2];
// The CGA frame buffer: 200 rows of 60 bytes, shared by both CGA modes.
constexpr int kScrnbuffSize = 12000;
extern uint8_t scrnbuff[kScrnbuffSize];

// The line and presentation routines that gmode puts into DRAW and DISPLAY.
void EGAdraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t page);
void EGAdisplay(int16_t page);
void CHIdraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t page);
void CLOdraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t page);
void CGAdisplay(int16_t page);
void HERdraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t page);
void HERdisplay(int16_t page);

// Enter and leave the graphics mode of a mode number (1 to 4).
void initgraphics(int16_t mode);
void exitgraphics(int16_t mode);

}  // namespace zel
