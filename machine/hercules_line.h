#pragma once

#include <cstdlib>

namespace zel::machine {

// The Hercules extension's line (function 49h): all eight directions with one error term for both
// axes, from (x, y) to (x_end, y_end), both end points set. Calls pixel(x, y) for each pixel in
// that order; the caller drops those off the page.
template <class Pixel>
void hercules_line(int x, int y, int x_end, int y_end, Pixel&& pixel) {
  const int dx = std::abs(x_end - x);
  const int dy = -std::abs(y_end - y);
  const int sx = x < x_end ? 1 : -1;
  const int sy = y < y_end ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    pixel(x, y);
    if (x == x_end && y == y_end) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace zel::machine
