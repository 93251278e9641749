#pragma once

namespace zel {

// The one line walk of the raster module, shared by ELINE, CLINE and CLINEH. A Position says where
// the next pixel goes and how it moves through its target:
//   start(x, y, row_step)  stand on (x, y); row() then moves down for +1, up for -1
//   set()                  set the pixel there
//   right()                move one pixel right
//   row()                  move one row
// Both end points are set, max(dx, dy) + 1 pixels in all. The walk counts in int: for end points
// inside a target every quantity fits 16 bits, and for points far outside the wider count keeps
// the pixels that do land inside on the line.
template <class Position>
void line_walk(int x1, int y1, int x2, int y2, Position& position) {
  // Ordering by x makes a segment and its reverse set the same pixels; a vertical one keeps its
  // order, which gives the same column either way.
  if (x2 < x1) {
    const int x = x1, y = y1;
    x1 = x2;
    y1 = y2;
    x2 = x;
    y2 = y;
  }
  const int dx = x2 - x1;
  int dy = y2 - y1;
  const int row_step = dy < 0 ? -1 : 1;
  if (dy < 0) dy = -dy;
  position.start(x1, y1, row_step);
  // An error term of exactly 0 takes the minor step: ties round toward the far end point.
  if (dy > dx) {
    int e = -dy;
    for (int i = 0; i < dy; ++i) {
      position.set();
      position.row();
      e += 2 * dx;
      if (e >= 0) {
        position.right();
        e -= 2 * dy;
      }
    }
  } else {
    int e = -dx;
    for (int i = 0; i < dx; ++i) {
      position.set();
      position.right();
      e += 2 * dy;
      if (e >= 0) {
        position.row();
        e -= 2 * dx;
      }
    }
  }
  position.set();
}

// A position that passes on only the pixels inside a width x height target and drops the others.
// The inner position moves through the points outside like any other; it must keep its place
// consistent there without touching memory.
template <class Position>
class Clipped {
 public:
  Clipped(Position inner, int width, int height) : inner_(inner), width_(width), height_(height) {}

  void start(int x, int y, int row_step) {
    inner_.start(x, y, row_step);
    x_ = x;
    y_ = y;
    row_step_ = row_step;
  }
  void set() {
    if (static_cast<unsigned>(x_) < static_cast<unsigned>(width_) &&
        static_cast<unsigned>(y_) < static_cast<unsigned>(height_)) {
      inner_.set();
    }
  }
  void right() {
    inner_.right();
    ++x_;
  }
  void row() {
    inner_.row();
    y_ += row_step_;
  }

 private:
  Position inner_;
  int width_, height_;
  int x_ = 0, y_ = 0, row_step_ = 1;
};

// The walk of a segment that reaches outside its target, out of line: the few such segments keep
// the common walk's routine small.
template <class Position>
[[gnu::noinline]] void walk_clipped(int x1, int y1, int x2, int y2, Position position, int width,
                                    int height) {
  Clipped<Position> clipped(position, width, height);
  line_walk(x1, y1, x2, y2, clipped);
}

// Walks a segment into a width x height target. A segment with both end points inside is walked
// without a check per pixel; any other runs as given and loses only its pixels outside.
template <class Position>
void draw_clipped(int x1, int y1, int x2, int y2, Position position, int width, int height) {
  const auto inside = [&](int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height);
  };
  if (inside(x1, y1) && inside(x2, y2)) [[likely]] {
    line_walk(x1, y1, x2, y2, position);
  } else {
    walk_clipped(x1, y1, x2, y2, position, width, height);
  }
}

}  // namespace zel
