#include "import/edges.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "import/invariants.h"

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

// One side of a polygon: the key holds the lower point in its high half.
struct Side {
  uint64_t key;
  uint32_t polygon;
  bool forward;  // the polygon goes from the lower point to the higher
};

uint64_t key_of(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a);
}

Edge edge_of(uint64_t key, uint32_t material) {
  return {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key), material};
}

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

}  // namespace

std::vector<Edge> feature_edges(const Mesh& mesh, double angle_degrees) {
  const double cos_limit = std::cos(std::clamp(angle_degrees, 0.0, 180.0) * std::numbers::pi / 180);
  const IndexLists& polygons = mesh.polygons;
  std::vector<Normal> normals(polygons.size());
  const auto each_side = [&polygons](auto&& take) {
    for (std::size_t k = 0; k < polygons.size(); ++k) {
      const std::span<const uint32_t> polygon = polygons[k];
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const uint32_t a = polygon[i];
        const uint32_t b = polygon[(i + 1) % polygon.size()];
        if (a != b) take(Side{key_of(a, b), static_cast<uint32_t>(k), a < b});
      }
    }
  };
  for (std::size_t k = 0; k < polygons.size(); ++k)
    normals[k] = normal_of(polygons[k], mesh.points);
  // Sorted by (key, polygon): filed by the lower point first (counting them, then each in its
  // place), then each point's few sides sorted, which is one sort of them all for a fraction of
  // its work.
  const std::size_t points = mesh.points.size();
  std::vector<uint32_t> ends(points + 1, 0);  // becomes where each point's sides end
  each_side([&ends](const Side& s) { ++ends[(s.key >> 32) + 1]; });
  for (std::size_t p = 0; p < points; ++p) ends[p + 1] += ends[p];
  std::vector<Side> sides(ends[points]);
  each_side([&](const Side& s) { sides[ends[s.key >> 32]++] = s; });
  for (std::size_t p = 0; p < points; ++p) {
    const uint32_t begin = p == 0 ? 0 : ends[p - 1];
    std::sort(sides.begin() + begin, sides.begin() + ends[p], [](const Side& s, const Side& t) {
      return s.key != t.key ? s.key < t.key : s.polygon < t.polygon;
    });
  }
  std::vector<uint32_t>().swap(ends);

  std::vector<Edge> edges;
  for (std::size_t i = 0; i < sides.size();) {
    std::size_t j = i + 1;
    while (j < sides.size() && sides[j].key == sides[i].key) ++j;
    const bool flat = j - i == 2 && flat_between(sides[i], sides[i + 1], normals, cos_limit);
    if (!flat) edges.push_back(edge_of(sides[i].key, polygons.materials[sides[i].polygon]));
    i = j;
  }

  const IndexLists& polylines = mesh.polylines;
  std::vector<Edge> segments;
  for (std::size_t k = 0; k < polylines.size(); ++k) {
    const std::span<const uint32_t> line = polylines[k];
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      if (line[i] != line[i + 1]) {
        segments.push_back(edge_of(key_of(line[i], line[i + 1]), polylines.materials[k]));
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
