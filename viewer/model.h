#pragma once

#include <cstdint>

namespace zel {

// The model in the viewer's integer form, as the loader leaves it.
struct Point3 {
  int16_t x, y, z;
};
struct Point2 {
  int16_t x, y;
};
struct LineRecord {
  int16_t point;   // 1-based point number
  int16_t colour;  // mode colour; 0 moves the pen
};

extern int16_t np;
extern int16_t nl;
extern Point3* points;  // np entries; entry k-1 is point k
extern Point2* pixel;   // np + 1 entries; entry k is point k's screen point, entry 0 unused
extern LineRecord* lines;

}  // namespace zel
