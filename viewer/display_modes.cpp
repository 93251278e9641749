#include "viewer/display_modes.h"

#include "viewer/adapters/adapters.h"

namespace zel {

int16_t HEIGHT = 0;
double WIDTH = 0.0;
int16_t XCENTRE = 0;
int16_t ARN = 0;
int16_t ARD = 0;
int16_t halfht = 0;
int16_t DIST = 0;
ColourRoutine COLOUR = nullptr;
DrawRoutine DRAW = nullptr;
DisplayRoutine DISPLAY = nullptr;

namespace {

struct ModeRow {
  int16_t height;
  double width;
  int16_t xcentre, arn, ard;
  ColourRoutine colour;
  DrawRoutine draw;
  DisplayRoutine display;
};

constexpr ModeRow kModes[] = {
    {350, 480.0, 400, 5, 7, EGAcolour, EGAdraw, EGAdisplay},
    {200, 480.0, 240, 5, 12, CHIcolour, CHIdraw, CGAdisplay},
    {200, 240.0, 120, 5, 6, CLOcolour, CLOdraw, CGAdisplay},
    {348, 540.0, 450, 9, 14, HERcolour, HERdraw, HERdisplay},
};

}  // namespace

void gmode(int16_t mode) {
  if (mode >= 1 && mode <= 4) {
    const ModeRow& row = kModes[mode - 1];
    HEIGHT = row.height;
    WIDTH = row.width;
    XCENTRE = row.xcentre;
    ARN = row.arn;
    ARD = row.ard;
    COLOUR = row.colour;
    DRAW = row.draw;
    DISPLAY = row.display;
  }
  halfht = static_cast<int16_t>(HEIGHT / 2);
  DIST = static_cast<int16_t>(3.0 * WIDTH);
}

int16_t EGAcolour(int16_t c) {
  return static_cast<int16_t>(c & 0x000F);
}

int16_t CHIcolour(int16_t c) {
  return c;
}

// c >> 2 is arithmetic for a negative c; only the low four bits of c reach the result.
int16_t CLOcolour(int16_t c) {
  return static_cast<int16_t>(((c >> 2) | c) & 3);
}

int16_t HERcolour(int16_t c) {
  return c;
}

}  // namespace zel
