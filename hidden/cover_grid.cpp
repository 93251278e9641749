// Hidden parts by exact interval subtraction: each segment against every triangle whose screen
// box it passes through, in closed form (the line's parameter where each of the triangle's edge
// functions and its depth difference changes sign), the parts united. Tolerance: a face hides a
// point only when it is nearer by more than a millionth of the view's depth range, which keeps an
// edge from being hidden by the faces it touches at its corners through rounding alone.
#include "hidden/cover_grid.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "parallel/first_touch.h"
#include "parallel/parts.h"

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

// Whether prepare takes the triangle: it has an area on the screen, and a finite one.
bool has_area(const ViewPoint& p, const ViewPoint& q, const ViewPoint& r) {
  const double twice_area = std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
  return twice_area > 0.0 && std::isfinite(twice_area);
}

// Triangles a thread takes at the least.
constexpr std::size_t kTrianglesAThread = 40000;
// The most cells the threads' counts of entries may take, all threads together (16 MiB).
constexpr std::size_t kMostCellCounts = std::size_t{1} << 22;

struct Extent {
  double depth_low = INFINITY, depth_high = -INFINITY;
  double x_low = INFINITY, x_high = -INFINITY, y_low = INFINITY, y_high = -INFINITY;
};

// The grid of the triangles that `each_triangle(part, parts, take)` hands to take(i, a, b, c,
// face), triangle i of `count` (in order within each part, the parts in order), on `threads`.
template <typename EachTriangle>
void build_grid(std::span<const ViewPoint> points, std::size_t count, EachTriangle each_triangle,
                CoverGrid& grid, std::span<const int8_t> windings, std::span<const int8_t> turns,
                unsigned threads) {
  const bool cull = !windings.empty() && !turns.empty();
  const auto wanted = [&](std::size_t i, uint32_t a, uint32_t b, uint32_t c, uint32_t face) {
    return !(cull && windings[face] * turns[i] > 0) && has_area(points[a], points[b], points[c]);
  };
  threads = parallel::threads_for(count, kTrianglesAThread, threads);
  const std::size_t parts = threads;
  // The triangles each part keeps, then each part's in its place after those before it: the
  // same triangles in the same order as one walk through them all.
  std::vector<std::size_t> kept(parts + 1, 0);
  parallel::each_part(parts, threads, [&](std::size_t part) {
    std::size_t n = 0;
    each_triangle(part, parts,
                  [&](std::size_t i, uint32_t a, uint32_t b, uint32_t c, uint32_t face) {
                    n += wanted(i, a, b, c, face) ? 1 : 0;
                  });
    kept[part + 1] = n;
  });
  for (std::size_t part = 0; part < parts; ++part) kept[part + 1] += kept[part];
  grid.triangles.resize(kept[parts]);
  std::vector<Extent> extents(parts);
  parallel::each_part(parts, threads, [&](std::size_t part) {
    Extent& x = extents[part];
    CoverTriangle* out = grid.triangles.data() + kept[part];
    each_triangle(part, parts,
                  [&](std::size_t i, uint32_t a, uint32_t b, uint32_t c, uint32_t face) {
                    if (!wanted(i, a, b, c, face)) return;
                    CoverTriangle& t = *out++;
                    prepare(points[a], points[b], points[c], face, t);
                    for (const uint32_t p : {a, b, c}) {
                      x.depth_low = std::min(x.depth_low, points[p].depth);
                      x.depth_high = std::max(x.depth_high, points[p].depth);
                    }
                    x.x_low = std::min(x.x_low, t.x_low());
                    x.x_high = std::max(x.x_high, t.x_high());
                    x.y_low = std::min(x.y_low, t.y_low());
                    x.y_high = std::max(x.y_high, t.y_high());
                  });
  });
  Extent all;
  for (const Extent& x : extents) {
    all.depth_low = std::min(all.depth_low, x.depth_low);
    all.depth_high = std::max(all.depth_high, x.depth_high);
    all.x_low = std::min(all.x_low, x.x_low);
    all.x_high = std::max(all.x_high, x.x_high);
    all.y_low = std::min(all.y_low, x.y_low);
    all.y_high = std::max(all.y_high, x.y_high);
  }
  grid.depth_tolerance = grid.triangles.empty()
                             ? 0.0
                             : kDepthTolerance * std::max(all.depth_high - all.depth_low, 1e-300);
  if (grid.triangles.empty()) all.x_low = all.x_high = all.y_low = all.y_high = 0.0;
  const double width = std::max(all.x_high - all.x_low, 1e-9);
  const double height = std::max(all.y_high - all.y_low, 1e-9);
  // Square cells, about one for every kTrianglesPerCell triangles: a triangle's box then touches
  // about three cells, where one cell a triangle files it in seven or more, for no fewer tests.
  const double many = static_cast<double>(std::max<std::size_t>(grid.triangles.size(), 1));
  double cell = std::sqrt(width * height * kTrianglesPerCell / many);
  cell = std::max({cell, width / kMaxCellsPerSide, height / kMaxCellsPerSide});
  grid.x0 = all.x_low;
  grid.y0 = all.y_low;
  grid.cell = cell;
  grid.columns = std::clamp(static_cast<int>(std::ceil(width / cell)), 1, kMaxCellsPerSide);
  grid.rows = std::clamp(static_cast<int>(std::ceil(height / cell)), 1, kMaxCellsPerSide);

  const std::size_t cells = static_cast<std::size_t>(grid.columns) * grid.rows;
  const auto each_cell = [&grid](const CoverTriangle& t, auto&& action) {
    const int c0 = cell_of(t.x_low(), grid.x0, grid.cell, grid.columns);
    const int c1 = cell_of(t.x_high(), grid.x0, grid.cell, grid.columns);
    const int r0 = cell_of(t.y_low(), grid.y0, grid.cell, grid.rows);
    const int r1 = cell_of(t.y_high(), grid.y0, grid.cell, grid.rows);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) action(static_cast<std::size_t>(r) * grid.columns + c);
    }
  };
  // Each cell's entries, each part's triangles counted on their own and then filed after those of
  // the parts before it, so that every cell lists its triangles in order.
  const std::size_t n = grid.triangles.size();
  const std::size_t filers = std::clamp<std::size_t>(kMostCellCounts / cells, 1, threads);
  std::vector<uint32_t> at;  // per part and cell: its count, then where it files
  parallel::resize_on_threads(at, filers * cells, threads);
  parallel::each_part(filers, threads, [&](std::size_t part) {
    uint32_t* own = at.data() + part * cells;
    const std::size_t last = parallel::part_begin(n, filers, part + 1);
    for (std::size_t i = parallel::part_begin(n, filers, part); i < last; ++i) {
      each_cell(grid.triangles[i], [own](std::size_t k) { ++own[k]; });
    }
  });
  grid.cell_starts.assign(cells + 1, 0);
  for (std::size_t k = 0; k < cells; ++k) {
    uint32_t start = grid.cell_starts[k];
    for (std::size_t part = 0; part < filers; ++part) start += at[part * cells + k];
    grid.cell_starts[k + 1] = start;
  }
  parallel::each_part(filers, threads, [&](std::size_t part) {
    const std::size_t first = parallel::part_begin(cells, filers, part),
                      last = parallel::part_begin(cells, filers, part + 1);
    for (std::size_t k = first; k < last; ++k) {
      uint32_t start = grid.cell_starts[k];
      for (std::size_t p = 0; p < filers; ++p) start += std::exchange(at[p * cells + k], start);
    }
  });
  grid.cell_entries.resize(grid.cell_starts[cells]);
  parallel::each_part(filers, threads, [&](std::size_t part) {
    uint32_t* next = at.data() + part * cells;
    const std::size_t last = parallel::part_begin(n, filers, part + 1);
    for (std::size_t i = parallel::part_begin(n, filers, part); i < last; ++i) {
      const CoverTriangle& t = grid.triangles[i];
      const CellEntry entry{float_down(t.x_low()), float_up(t.x_high()), float_down(t.y_low()),
                            float_up(t.y_high()),  float_up(t.nearest),  static_cast<uint32_t>(i)};
      each_cell(t, [&](std::size_t k) { grid.cell_entries[next[k]++] = entry; });
    }
  });
}

constexpr std::size_t kLeastTested = 256;  // the tested table's first size, a power of 2

void start_question(CoverScratch& scratch) {
  if (scratch.tested.empty()) scratch.tested.assign(kLeastTested, 0);
  scratch.tested_count = 0;
  // Question 0 is never asked, so that a zero entry is always free.
  if (++scratch.question == 0) {
    std::fill(scratch.tested.begin(), scratch.tested.end(), 0);
    scratch.question = 1;
  }
}

// The tested table's slot of a triangle, or the free slot where it goes.
std::size_t slot_of(const CoverScratch& scratch, uint32_t triangle) {
  const uint64_t key = uint64_t{scratch.question} << 32 | triangle;
  const std::size_t mask = scratch.tested.size() - 1;
  // Fibonacci hashing: neighbouring triangles fall far apart in the table.
  std::size_t k = (triangle * uint64_t{0x9E3779B97F4A7C15}) >> 40 & mask;
  while (scratch.tested[k] != key && scratch.tested[k] >> 32 == scratch.question)
    k = (k + 1) & mask;
  return k;
}

// Whether the question at hand has not yet tested the triangle; from now on it has.
bool first_test(CoverScratch& scratch, uint32_t triangle) {
  const uint64_t key = uint64_t{scratch.question} << 32 | triangle;
  std::size_t k = slot_of(scratch, triangle);
  if (scratch.tested[k] == key) return false;
  if (2 * (scratch.tested_count + 1) > scratch.tested.size()) {
    // Half full: twice the room, the question's triangles filed again.
    std::vector<uint64_t> old(scratch.tested.size() * 2, 0);
    old.swap(scratch.tested);
    for (const uint64_t entry : old) {
      if (entry >> 32 == scratch.question) {
        scratch.tested[slot_of(scratch, static_cast<uint32_t>(entry))] = entry;
      }
    }
    k = slot_of(scratch, triangle);
  }
  scratch.tested[k] = key;
  ++scratch.tested_count;
  return true;
}

}  // namespace

void build_cover_grid(std::span<const ViewPoint> points, std::span<const Triangle> triangles,
                      CoverGrid& grid, std::span<const int8_t> windings,
                      std::span<const int8_t> turns, unsigned threads) {
  const auto each_triangle = [triangles](std::size_t part, std::size_t parts, auto&& take) {
    const std::size_t last = parallel::part_begin(triangles.size(), parts, part + 1);
    for (std::size_t i = parallel::part_begin(triangles.size(), parts, part); i < last; ++i) {
      const Triangle& t = triangles[i];
      take(i, t.a, t.b, t.c, t.face);
    }
  };
  build_grid(points, triangles.size(), each_triangle, grid, windings, turns, threads);
}

void build_cover_grid(std::span<const ViewPoint> points, const Faces& faces, CoverGrid& grid,
                      std::span<const int8_t> windings, std::span<const int8_t> turns,
                      unsigned threads) {
  // triangles_of's triangles without the list of them.
  const auto each_triangle = [&faces](std::size_t part, std::size_t parts, auto&& take) {
    const std::size_t last = parallel::part_begin(faces.size(), parts, part + 1);
    for (std::size_t k = parallel::part_begin(faces.size(), parts, part); k < last; ++k) {
      const std::span<const uint32_t> face = faces[k];
      std::size_t i = faces.first_triangle(k);
      for (std::size_t j = 2; j < face.size(); ++j) {
        take(i++, face[0], face[j - 1], face[j], static_cast<uint32_t>(k));
      }
    }
  };
  build_grid(points, faces.triangle_count(), each_triangle, grid, windings, turns, threads);
}

void hidden_parts(const CoverGrid& grid, const Faces& faces, const Segment& segment,
                  CoverScratch& scratch, std::vector<Interval>& hidden) {
  hidden.clear();
  if (grid.triangles.empty()) return;
  start_question(scratch);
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

  // The same tests of the entries' floats in floats: a float is at most a double when it is at
  // most the float at or below it, and less than a double when less than the float at or above.
  const float f_nearest_needed = float_down(nearest_needed);
  const float f_x_low = float_up(x_low), f_x_high = float_down(x_high);
  const float f_y_low = float_up(y_low), f_y_high = float_down(y_high);
  std::vector<Interval>& found = scratch.found;
  found.clear();
  // How far the parts found from 0 reach, and where the first of those that reach 1 starts.
  double from_start = -INFINITY, to_end = INFINITY;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      if (long_segment &&
          !line_meets_cell(s, grid.x0 + c * grid.cell, grid.y0 + r * grid.cell, grid.cell)) {
        continue;
      }
      const std::size_t k = static_cast<std::size_t>(r) * grid.columns + c;
      for (uint32_t i = grid.cell_starts[k]; i < grid.cell_starts[k + 1]; ++i) {
        const CellEntry& e = grid.cell_entries[i];
        if (e.nearest <= f_nearest_needed || e.x_high < f_x_low || e.x_low > f_x_high ||
            e.y_high < f_y_low || e.y_low > f_y_high) {
          continue;
        }
        if (!first_test(scratch, e.triangle)) continue;
        const CoverTriangle& t = grid.triangles[e.triangle];
        if (t.nearest <= nearest_needed) continue;
        // The face's points only for a triangle that would hide some of it (few do).
        const Interval part = behind(t, s, grid.depth_tolerance);
        if (part.from < part.to && !lies_on(faces, t.face, s.a, s.b)) {
          // Every part lies within [0, 1]: a part from 0 and one to 1 that the union joins make
          // all of it the whole answer, whatever the others (the union of parts sorted by their
          // start takes in every part from 0 up to the one to 1, and then the rest).
          if (part.from == 0.0) from_start = std::max(from_start, part.to);
          if (part.to == 1.0) to_end = std::min(to_end, part.from);
          if (to_end <= from_start + kJoin) {
            hidden.push_back({0.0, 1.0});
            return;
          }
          found.push_back(part);
        }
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
