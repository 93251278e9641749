// Hidden parts by exact interval subtraction: each segment against every triangle whose screen
// box it passes through, in closed form (the line's parameter where each of the triangle's edge
// functions and its depth difference changes sign), the parts united. Tolerance: a face hides a
// point only when it is nearer by more than a millionth of the view's depth range, which keeps an
// edge from being hidden by the faces it touches at its corners through rounding alone.
#include "hidden/cover_grid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zel::hidden {

namespace {

constexpr double kDepthTolerance = 1e-6;
constexpr int kMaxCellsPerSide = 1024;
constexpr double kTrianglesPerCell = 4;
// Parts closer than this in parameter are one: two triangles sharing an edge give parts that meet
// there up to rounding.
constexpr double kJoin = 1e-9;

bool prepare(const ViewPoint& p, const ViewPoint& q, const ViewPoint& r, uint32_t face,
             CoverTriangle& t) {
  const ViewPoint* v[3] = {&p, &q, &r};
  double twice_area = (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
  if (twice_area < 0.0) {
    std::swap(v[1], v[2]);
    twice_area = -twice_area;
  }
  if (!(twice_area > 0.0) || !std::isfinite(twice_area)) return false;
  for (int i = 0; i < 3; ++i) {
    t.x[i] = v[i]->x;
    t.y[i] = v[i]->y;
  }
  const double dx1 = t.x[1] - t.x[0], dy1 = t.y[1] - t.y[0], dz1 = v[1]->depth - v[0]->depth;
  const double dx2 = t.x[2] - t.x[0], dy2 = t.y[2] - t.y[0], dz2 = v[2]->depth - v[0]->depth;
  t.depth0 = v[0]->depth;
  t.depth_dx = (dz1 * dy2 - dz2 * dy1) / twice_area;
  t.depth_dy = (dx1 * dz2 - dx2 * dz1) / twice_area;
  t.nearest = std::max({p.depth, q.depth, r.depth});
  t.face = face;
  return true;
}

// The float at or below (down) or at or above (up) a double, so that a box in floats holds the
// box in doubles.
float float_down(double v) {
  const float f = static_cast<float>(v);
  return static_cast<double>(f) > v ? std::nextafter(f, -INFINITY) : f;
}
float float_up(double v) {
  const float f = static_cast<float>(v);
  return static_cast<double>(f) < v ? std::nextafter(f, INFINITY) : f;
}

int cell_of(double value, double origin, double cell, int count) {
  const double k = std::floor((value - origin) / cell);
  return static_cast<int>(std::clamp(k, 0.0, static_cast<double>(count - 1)));
}

// Keeps of [low, high] the parameters where f0 + t (f1 - f0) >= 0.
inline void keep_where_not_negative(double f0, double f1, double& low, double& high) {
  if (f0 >= 0.0 && f1 >= 0.0) return;
  if (f0 < 0.0 && f1 < 0.0) {
    high = -1.0;
    return;
  }
  const double t = f0 / (f0 - f1);
  if (f0 < 0.0) {
    low = std::max(low, t);
  } else {
    high = std::min(high, t);
  }
}

bool lies_on(const Faces& faces, uint32_t face, uint32_t a, uint32_t b) {
  if (a == kNoPoint || b == kNoPoint) return false;
  bool has_a = false, has_b = false;
  for (const uint32_t p : faces[face]) {
    has_a |= p == a;
    has_b |= p == b;
  }
  return has_a && has_b;
}

// The part of the segment behind triangle t, or an empty interval (to < from). The depth first:
// most triangles near a segment lie beside it on the surface, not in front of it.
Interval behind(const CoverTriangle& t, const Segment& s, double tolerance) {
  const auto plane = [&t](const ViewPoint& p) {
    return t.depth0 + t.depth_dx * (p.x - t.x[0]) + t.depth_dy * (p.y - t.y[0]);
  };
  const double g0 = plane(s.from) - s.from.depth - tolerance;
  const double g1 = plane(s.to) - s.to.depth - tolerance;
  if (g0 < 0.0 && g1 < 0.0) return {1.0, 0.0};
  double low = 0.0, high = 1.0;
  keep_where_not_negative(g0, g1, low, high);
  for (int i = 0; i < 3 && low < high; ++i) {
    const int j = i == 2 ? 0 : i + 1;
    const double ex = t.x[j] - t.x[i], ey = t.y[j] - t.y[i];
    const double f0 = ex * (s.from.y - t.y[i]) - ey * (s.from.x - t.x[i]);
    const double f1 = ex * (s.to.y - t.y[i]) - ey * (s.to.x - t.x[i]);
    keep_where_not_negative(f0, f1, low, high);
  }
  return {low, high};
}

// Whether the segment's line can pass through the cell: the cell's corners are not all on one
// side of it.
bool line_meets_cell(const Segment& s, double x_low, double y_low, double size) {
  const double ex = s.to.x - s.from.x, ey = s.to.y - s.from.y;
  int sides = 0;
  for (int corner = 0; corner < 4; ++corner) {
    const double x = x_low + ((corner & 1) != 0 ? size : 0.0);
    const double y = y_low + ((corner & 2) != 0 ? size : 0.0);
    const double side = ex * (y - s.from.y) - ey * (x - s.from.x);
    sides |= side > 0.0 ? 1 : side < 0.0 ? 2 : 3;
  }
  return sides != 1 && sides != 2;
}

}  // namespace

void build_cover_grid(std::span<const ViewPoint> points, std::span<const Triangle> triangles,
                      CoverGrid& grid, std::span<const int8_t> windings,
                      std::span<const int8_t> turns) {
  const bool cull = !windings.empty() && !turns.empty();
  grid.triangles.clear();
  // Room for the triangles the culling keeps, not for all of them.
  std::size_t kept = triangles.size();
  if (cull) {
    kept = 0;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
      kept += windings[triangles[i].face] * turns[i] > 0 ? 0 : 1;
    }
  }
  grid.triangles.reserve(kept);
  double depth_low = INFINITY, depth_high = -INFINITY;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    if (cull && windings[t.face] * turns[i] > 0) continue;
    CoverTriangle c;
    if (!prepare(points[t.a], points[t.b], points[t.c], t.face, c)) continue;
    grid.triangles.push_back(c);
    for (const uint32_t p : {t.a, t.b, t.c}) {
      depth_low = std::min(depth_low, points[p].depth);
      depth_high = std::max(depth_high, points[p].depth);
    }
  }
  grid.depth_tolerance =
      grid.triangles.empty() ? 0.0 : kDepthTolerance * std::max(depth_high - depth_low, 1e-300);

  double x_low = INFINITY, x_high = -INFINITY, y_low = INFINITY, y_high = -INFINITY;
  for (const CoverTriangle& t : grid.triangles) {
    x_low = std::min(x_low, t.x_low());
    x_high = std::max(x_high, t.x_high());
    y_low = std::min(y_low, t.y_low());
    y_high = std::max(y_high, t.y_high());
  }
  if (grid.triangles.empty()) {
    x_low = x_high = y_low = y_high = 0.0;
  }
  const double width = std::max(x_high - x_low, 1e-9);
  const double height = std::max(y_high - y_low, 1e-9);
  // Square cells, about one for every kTrianglesPerCell triangles: a triangle's box then touches
  // about three cells, where one cell a triangle files it in seven or more, for no fewer tests.
  const double count = static_cast<double>(std::max<std::size_t>(grid.triangles.size(), 1));
  double cell = std::sqrt(width * height * kTrianglesPerCell / count);
  cell = std::max({cell, width / kMaxCellsPerSide, height / kMaxCellsPerSide});
  grid.x0 = x_low;
  grid.y0 = y_low;
  grid.cell = cell;
  grid.columns = std::clamp(static_cast<int>(std::ceil(width / cell)), 1, kMaxCellsPerSide);
  grid.rows = std::clamp(static_cast<int>(std::ceil(height / cell)), 1, kMaxCellsPerSide);

  const std::size_t cells = static_cast<std::size_t>(grid.columns) * grid.rows;
  grid.cell_starts.assign(cells + 1, 0);
  const auto each_cell = [&grid](const CoverTriangle& t, auto&& action) {
    const int c0 = cell_of(t.x_low(), grid.x0, grid.cell, grid.columns);
    const int c1 = cell_of(t.x_high(), grid.x0, grid.cell, grid.columns);
    const int r0 = cell_of(t.y_low(), grid.y0, grid.cell, grid.rows);
    const int r1 = cell_of(t.y_high(), grid.y0, grid.cell, grid.rows);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) action(static_cast<std::size_t>(r) * grid.columns + c);
    }
  };
  for (const CoverTriangle& t : grid.triangles) {
    each_cell(t, [&grid](std::size_t k) { ++grid.cell_starts[k + 1]; });
  }
  for (std::size_t k = 0; k < cells; ++k) grid.cell_starts[k + 1] += grid.cell_starts[k];
  grid.cell_entries.resize(grid.cell_starts[cells]);
  std::vector<uint32_t> next(grid.cell_starts.begin(), grid.cell_starts.end() - 1);
  for (std::size_t i = 0; i < grid.triangles.size(); ++i) {
    const CoverTriangle& t = grid.triangles[i];
    const CellEntry entry{float_down(t.x_low()), float_up(t.x_high()), float_down(t.y_low()),
                          float_up(t.y_high()),  float_up(t.nearest),  static_cast<uint32_t>(i)};
    each_cell(t, [&](std::size_t k) { grid.cell_entries[next[k]++] = entry; });
  }
}

void hidden_parts(const CoverGrid& grid, const Faces& faces, const Segment& segment,
                  CoverScratch& scratch, std::vector<Interval>& hidden) {
  hidden.clear();
  if (grid.triangles.empty()) return;
  if (scratch.seen.size() != grid.triangles.size()) {
    scratch.seen.assign(grid.triangles.size(), 0);
    scratch.question = 0;
  }
  if (++scratch.question == 0) {
    std::fill(scratch.seen.begin(), scratch.seen.end(), 0);
    scratch.question = 1;
  }
  const Segment& s = segment;
  const double x_low = std::min(s.from.x, s.to.x), x_high = std::max(s.from.x, s.to.x);
  const double y_low = std::min(s.from.y, s.to.y), y_high = std::max(s.from.y, s.to.y);
  // Only a triangle with a point nearer than the segment's farthest end by the tolerance can hide
  // any of it.
  const double nearest_needed = std::min(s.from.depth, s.to.depth) + grid.depth_tolerance;
  if (x_high < grid.x0 || y_high < grid.y0 || x_low > grid.x0 + grid.columns * grid.cell ||
      y_low > grid.y0 + grid.rows * grid.cell) {
    return;
  }
  const int c0 = cell_of(x_low, grid.x0, grid.cell, grid.columns);
  const int c1 = cell_of(x_high, grid.x0, grid.cell, grid.columns);
  const int r0 = cell_of(y_low, grid.y0, grid.cell, grid.rows);
  const int r1 = cell_of(y_high, grid.y0, grid.cell, grid.rows);
  const bool long_segment = c1 - c0 > 1 && r1 - r0 > 1;

  std::vector<Interval>& found = scratch.found;
  found.clear();
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      if (long_segment &&
          !line_meets_cell(s, grid.x0 + c * grid.cell, grid.y0 + r * grid.cell, grid.cell)) {
        continue;
      }
      const std::size_t k = static_cast<std::size_t>(r) * grid.columns + c;
      for (uint32_t i = grid.cell_starts[k]; i < grid.cell_starts[k + 1]; ++i) {
        const CellEntry& e = grid.cell_entries[i];
        if (e.nearest <= nearest_needed || e.x_high < x_low || e.x_low > x_high ||
            e.y_high < y_low || e.y_low > y_high) {
          continue;
        }
        if (scratch.seen[e.triangle] == scratch.question) continue;
        scratch.seen[e.triangle] = scratch.question;
        const CoverTriangle& t = grid.triangles[e.triangle];
        if (t.nearest <= nearest_needed) continue;
        if (lies_on(faces, t.face, s.a, s.b)) continue;
        const Interval part = behind(t, s, grid.depth_tolerance);
        if (part.from < part.to) found.push_back(part);
      }
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Interval& l, const Interval& r) { return l.from < r.from; });
  for (const Interval& part : found) {
    if (!hidden.empty() && part.from <= hidden.back().to + kJoin) {
      hidden.back().to = std::max(hidden.back().to, part.to);
    } else {
      hidden.push_back(part);
    }
  }
  // Sorted and disjoint, each part within the segment.
  assert(std::adjacent_find(hidden.begin(), hidden.end(), [](const Interval& l, const Interval& r) {
           return r.from <= l.to;
         }) == hidden.end());
  assert(hidden.empty() || (hidden.front().from >= 0.0 && hidden.back().to <= 1.0));
}

void visible_parts(std::span<const Interval> hidden, std::vector<Interval>& visible) {
  visible.clear();
  double at = 0.0;
  for (const Interval& h : hidden) {
    if (h.from > at) visible.push_back({at, h.from});
    at = std::max(at, h.to);
  }
  if (at < 1.0) visible.push_back({at, 1.0});
}

}  // namespace zel::hidden
