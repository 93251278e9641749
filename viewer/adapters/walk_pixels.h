#pragma once

#include "machine/hercules_line.h"
#include "viewer/adapters/line_walk.h"

namespace zel {

// The pixels a mode's line routine sets for the segment from (x1, y1) to (x2, y2), each with its
// step from (x1, y1): visit(x, y, step), step 0 at (x1, y1) and max(|dx|, |dy|) at (x2, y2). The
// EGA and both CGA modes walk line_walk (which orders the ends by x), Hercules the extension's own
// line; pixels off the target come too.
template <class Visit>
void walk_pixels(bool hercules, int x1, int y1, int x2, int y2, Visit&& visit) {
  const int dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const int steps = dx > dy ? dx : dy;
  if (hercules) {
    int step = 0;
    machine::hercules_line(x1, y1, x2, y2, [&](int x, int y) { visit(x, y, step++); });
    return;
  }
  struct Position {
    Visit& visit;
    bool reversed;
    int steps;
    int x = 0, y = 0, row_step = 1, step = 0;
    void start(int sx, int sy, int rs) {
      x = sx;
      y = sy;
      row_step = rs;
    }
    void set() {
      visit(x, y, reversed ? steps - step : step);
      ++step;
    }
    void right() { ++x; }
    void row() { y += row_step; }
  } position{visit, x2 < x1, steps};
  line_walk(x1, y1, x2, y2, position);
}

}  // namespace zel
