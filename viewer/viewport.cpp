// The zoomed frame's clipping: the pixels and lines of a frame that a zoom carries out of the
// viewport are left out, those inside drawn as the unclipped walk would draw them.
#include "viewer/viewport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "viewer/adapters/adapters.h"
#include "viewer/adapters/walk_pixels.h"
#include "viewer/display_modes.h"

namespace zel {

double zoom = 1.0;

namespace {

constexpr double kZoomStep = 1.25;
constexpr uint16_t kHomeKey = 0x4700;

struct Box {
  int left, right, top, bottom;
};

// Both ends of each range are inclusive, hence the - 1 on right and bottom: with a half of 160 and
// XCENTRE at 200 the columns run from 40 to 359.
Box viewport() {
  const int half = static_cast<int>(WIDTH / 2);
  return {XCENTRE - half, XCENTRE + half - 1, 0, HEIGHT - 1};
}

}  // namespace

bool in_viewport(int x, int y) {
  const Box b = viewport();
  return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

void draw_in_viewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour,
                      int16_t page) {
  const DrawRoutine draw = DRAW;
  const Box b = viewport();
  // Rejects only when both ends lie beyond the same edge. A line that passes a corner outside gets
  // through and may end up drawing nothing.
  if ((x1 < b.left && x2 < b.left) || (x1 > b.right && x2 > b.right) ||
      (y1 < b.top && y2 < b.top) || (y1 > b.bottom && y2 > b.bottom)) {
    return;
  }
  // The box is convex, so two ends inside mean the whole line is inside.
  if (in_viewport(x1, y1) && in_viewport(x2, y2)) {
    draw(x1, y1, x2, y2, colour, page);
    return;
  }
  // The walk starts from the unclipped ends, since rounded clipped ends could shift the steps of
  // the line. Each pixel kept is drawn as a line of one point.
  walk_pixels(draw == HERdraw, x1, y1, x2, y2, [&](int x, int y, int) {
    if (!in_viewport(x, y)) return;
    draw(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
         static_cast<int16_t>(y), colour, page);
  });
}

// Liang and Barsky's clipping of a parametric segment against the box's four edges.
bool clip_to_viewport(DrawnSegment& s) {
  const Box b = viewport();
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  double t0 = 0.0;
  double t1 = 1.0;
  // p is negative where the segment enters across the edge, which raises t0, and positive where it
  // leaves, which lowers t1. A segment parallel to the edge passes only if q puts it on the inner
  // side.
  const auto edge = [&](double p, double q) {
    if (p == 0.0) return q >= 0.0;
    const double r = q / p;
    if (p < 0.0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!edge(-dx, s.x1 - b.left) || !edge(dx, b.right - s.x1) || !edge(-dy, s.y1 - b.top) ||
      !edge(dy, b.bottom - s.y1)) {
    return false;
  }
  if (t0 == 0.0 && t1 == 1.0) return true;
  // Copied first because all four new ends are computed from the old start.
  const double x1 = s.x1, y1 = s.y1;
  s.x1 = static_cast<int16_t>(std::lround(x1 + t0 * dx));
  s.y1 = static_cast<int16_t>(std::lround(y1 + t0 * dy));
  s.x2 = static_cast<int16_t>(std::lround(x1 + t1 * dx));
  s.y2 = static_cast<int16_t>(std::lround(y1 + t1 * dy));
  std::vector<hidden::Interval> kept;
  const double length = t1 - t0;
  for (const hidden::Interval& part : s.hidden) {
    // With t0 = 0.25 and t1 = 0.75, a hidden part from 0.5 to 1 becomes 0.5 to 1.5, held to 1; one
    // from 0 to 0.2 is dropped. A segment cut to a single point has no length to divide by, so a
    // part covering it becomes 0 to 1.
    const double from = length > 0.0 ? std::max(0.0, (part.from - t0) / length) : 0.0;
    const double to = length > 0.0 ? std::min(1.0, (part.to - t0) / length) : 1.0;
    if (part.to >= t0 && part.from <= t1 && from <= to) kept.push_back({from, to});
  }
  s.hidden = std::move(kept);
  return true;
}

double zoom_after_key(double now, uint16_t key) {
  switch (key) {
    case '+':
      // From 1, ten presses give about 9.31 and the eleventh stops at 10; a further press returns
      // the same value, so take_view_keys sees no change.
      return std::min(now * kZoomStep, kMostZoom);
    case '-':
      return std::max(now / kZoomStep, kLeastZoom);
    case '0':
    case kHomeKey:
      return 1.0;
    default:
      return now;
  }
}

}  // namespace zel
