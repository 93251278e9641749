#include "import/edges.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <numbers>

#include "import/invariants.h"
#include "parallel/parts.h"

namespace zel::import {

namespace {

struct Normal {
  double x = 0.0, y = 0.0, z = 0.0;
};

// Newell's normal: the polygon's area vector, exact in direction for a flat polygon and a fair
// mean for a warped one.
Normal normal_of(std::span<const uint32_t> polygon, const std::vector<Point>& points) {
  Normal n;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point& p = points[polygon[i]];
    const Point& q = points[polygon[(i + 1) % polygon.size()]];
    n.x += (static_cast<double>(p.y) - q.y) * (static_cast<double>(p.z) + q.z);
    n.y += (static_cast<double>(p.z) - q.z) * (static_cast<double>(p.x) + q.x);
    n.z += (static_cast<double>(p.x) - q.x) * (static_cast<double>(p.y) + q.y);
  }
  return n;
}

// One side of a polygon, filed under its lower point.
struct Side {
  uint32_t higher;
  uint32_t polygon : 31;
  uint32_t forward : 1;  // the polygon goes from the lower point to the higher
};

// Whether the two faces of a side lie in planes less than the angle apart (cos_limit its cosine).
bool flat_between(const Side& s, const Side& t, const std::vector<Normal>& normals,
                  double cos_limit) {
  if (s.polygon == t.polygon) return false;
  const Normal& m = normals[s.polygon];
  const Normal& n = normals[t.polygon];
  const double lengths =
      std::sqrt((m.x * m.x + m.y * m.y + m.z * m.z) * (n.x * n.x + n.y * n.y + n.z * n.z));
  if (!(lengths > 0.0)) return false;
  double cosine = (m.x * n.x + m.y * n.y + m.z * n.z) / lengths;
  if (s.forward == t.forward) cosine = -cosine;
  return cosine > cos_limit;
}

// Calls take(lower, side) for each side of the polygons whose lower point is from `low` to below
// `high`.
template <typename Take>
void each_side(const IndexLists& polygons, uint32_t low, uint32_t high, Take take) {
  for (std::size_t k = 0; k < polygons.size(); ++k) {
    const std::span<const uint32_t> polygon = polygons[k];
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const uint32_t a = polygon[i];
      const uint32_t b = polygon[(i + 1) % polygon.size()];
      const uint32_t lower = std::min(a, b);
      if (a != b && lower >= low && lower < high) {
        take(lower, Side{std::max(a, b), static_cast<uint32_t>(k), a < b ? 1u : 0u});
      }
    }
  }
}

// The polygons' edges from the points from `low` to below `high`, in the order of (a, b): their
// sides filed by the lower point (counting them, then each in its place), then each point's few
// sides sorted, which is one sort of them all for a fraction of its work.
std::vector<Edge> polygon_edges(const IndexLists& polygons, const std::vector<Normal>& normals,
                                double cos_limit, uint32_t low, uint32_t high) {
  std::vector<uint32_t> ends(high - low + std::size_t{1}, 0);  // becomes where each one's end
  each_side(polygons, low, high, [&](uint32_t lower, const Side&) { ++ends[lower - low + 1]; });
  for (std::size_t p = 1; p < ends.size(); ++p) ends[p] += ends[p - 1];
  // Not set to zero first: every side is written before it is read.
  const std::size_t count = ends.back();
  const std::unique_ptr<Side[]> sides(new Side[count]);
  each_side(polygons, low, high,
            [&](uint32_t lower, const Side& s) { sides[ends[lower - low]++] = s; });
  std::vector<Edge> edges;
  edges.reserve(count / 2);
  std::size_t begin = 0;
  for (std::size_t p = 0; p + 1 < ends.size(); ++p) {
    // ends[p] is where the next point's sides begin now.
    const std::size_t end = ends[p];
    std::sort(sides.get() + begin, sides.get() + end, [](const Side& s, const Side& t) {
      return s.higher != t.higher ? s.higher < t.higher : s.polygon < t.polygon;
    });
    const auto a = static_cast<uint32_t>(low + p);
    for (std::size_t i = begin; i < end;) {
      std::size_t j = i + 1;
      while (j < end && sides[j].higher == sides[i].higher) ++j;
      const bool flat = j - i == 2 && flat_between(sides[i], sides[i + 1], normals, cos_limit);
      if (!flat) edges.push_back({a, sides[i].higher, polygons.materials[sides[i].polygon]});
      i = j;
    }
    begin = end;
  }
  return edges;
}

// Polygons a part of the work takes at the least.
constexpr std::size_t kPolygonsAPart = 50000;

}  // namespace

std::vector<Edge> feature_edges(const Mesh& mesh, double angle_degrees) {
  const double cos_limit = std::cos(std::clamp(angle_degrees, 0.0, 180.0) * std::numbers::pi / 180);
  const IndexLists& polygons = mesh.polygons;
  const std::size_t parts = parallel::threads_for(polygons.size(), kPolygonsAPart);
  std::vector<Normal> normals(polygons.size());
  parallel::each_part(parts, static_cast<unsigned>(parts), [&](std::size_t part) {
    const std::size_t last = parallel::part_begin(polygons.size(), parts, part + 1);
    for (std::size_t k = parallel::part_begin(polygons.size(), parts, part); k < last; ++k) {
      normals[k] = normal_of(polygons[k], mesh.points);
    }
  });
  // Each part the edges of a range of lower points, which put together in the parts' order are
  // the edges of all in the order of (a, b).
  const std::size_t points = mesh.points.size();
  std::vector<std::vector<Edge>> found(parts);
  parallel::each_part(parts, static_cast<unsigned>(parts), [&](std::size_t part) {
    found[part] =
        polygon_edges(polygons, normals, cos_limit,
                      static_cast<uint32_t>(parallel::part_begin(points, parts, part)),
                      static_cast<uint32_t>(parallel::part_begin(points, parts, part + 1)));
  });
  std::vector<Normal>().swap(normals);
  std::vector<Edge> edges;
  if (parts == 1) {
    edges = std::move(found[0]);
  } else {
    std::size_t total = 0;
    for (const std::vector<Edge>& f : found) total += f.size();
    edges.reserve(total);
    for (std::vector<Edge>& f : found) {
      edges.insert(edges.end(), f.begin(), f.end());
      std::vector<Edge>().swap(f);
    }
  }

  const IndexLists& polylines = mesh.polylines;
  std::vector<Edge> segments;
  for (std::size_t k = 0; k < polylines.size(); ++k) {
    const std::span<const uint32_t> line = polylines[k];
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      if (line[i] != line[i + 1]) {
        segments.push_back({std::min(line[i], line[i + 1]), std::max(line[i], line[i + 1]),
                            polylines.materials[k]});
      }
    }
  }
  if (segments.empty()) return edges;
  // A segment that lies on a polygon's edge is drawn once, in the polygon's material.
  const auto by_points = [](const Edge& e, const Edge& f) {
    return e.a != f.a ? e.a < f.a : e.b < f.b;
  };
  const auto same_points = [](const Edge& e, const Edge& f) { return e.a == f.a && e.b == f.b; };
  std::stable_sort(segments.begin(), segments.end(), by_points);
  segments.erase(std::unique(segments.begin(), segments.end(), same_points), segments.end());
  std::vector<Edge> all;
  all.reserve(edges.size() + segments.size());
  std::merge(edges.begin(), edges.end(), segments.begin(), segments.end(), std::back_inserter(all),
             by_points);
  all.erase(std::unique(all.begin(), all.end(), same_points), all.end());
  assert(edges_hold(all, mesh.points.size()));
  return all;
}

}  // namespace zel::import
