#include "hidden/mesh_edges.h"

#include <algorithm>
#include <cassert>
#include <tuple>
#include <utility>

namespace zel::hidden {

std::vector<Triangle> triangles_of(const Faces& faces) {
  std::vector<Triangle> triangles;
  // A face of n points is n - 2 triangles.
  triangles.reserve(faces.indices.size() - 2 * faces.size());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    const std::span<const uint32_t> face = faces[k];
    for (std::size_t i = 2; i < face.size(); ++i) {
      triangles.push_back({face[0], face[i - 1], face[i], static_cast<uint32_t>(k)});
    }
  }
  return triangles;
}

std::vector<MeshEdge> mesh_edges_of(const Faces& faces) {
  struct Side {
    uint32_t a, b, face, triangle;
    bool a_to_b;
  };
  const auto each_side = [&faces](auto&& take) {
    uint32_t first_triangle = 0;
    for (std::size_t k = 0; k < faces.size(); ++k) {
      const std::span<const uint32_t> face = faces[k];
      const std::size_t n = face.size();
      for (std::size_t i = 0; i < n; ++i) {
        const uint32_t p = face[i];
        const uint32_t q = face[(i + 1) % n];
        if (p == q) continue;
        // Side i of the fan from point 0: sides 0 and 1 are the first triangle's, side i the
        // (i - 1)-th's, the closing side n - 1 the last's.
        const std::size_t fan = i == 0 ? 0 : std::min(i - 1, n - 3);
        take(Side{std::min(p, q), std::max(p, q), static_cast<uint32_t>(k),
                  first_triangle + static_cast<uint32_t>(fan), p < q});
      }
      first_triangle += static_cast<uint32_t>(n - 2);
    }
  };
  // Sorted by (a, b, face): filed by a first (counting them, then each in its place), then each
  // point's few sides sorted, which is one sort of them all for a fraction of its work.
  std::size_t points = 0;
  for (const uint32_t p : faces.indices) points = std::max<std::size_t>(points, p + std::size_t{1});
  std::vector<uint32_t> ends(points + 1, 0);  // becomes where each point's sides end
  each_side([&ends](const Side& s) { ++ends[s.a + 1]; });
  for (std::size_t p = 0; p < points; ++p) ends[p + 1] += ends[p];
  std::vector<Side> sides(ends[points]);
  each_side([&](const Side& s) { sides[ends[s.a]++] = s; });
  for (std::size_t p = 0; p < points; ++p) {
    const uint32_t begin = p == 0 ? 0 : ends[p - 1];
    std::sort(sides.begin() + begin, sides.begin() + ends[p], [](const Side& l, const Side& r) {
      return std::tie(l.b, l.face) < std::tie(r.b, r.face);
    });
  }
  std::vector<uint32_t>().swap(ends);
  // Room for exactly the distinct edges: a large mesh's edges are most of its memory here.
  std::size_t distinct = 0;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    distinct += i == 0 || sides[i].a != sides[i - 1].a || sides[i].b != sides[i - 1].b ? 1 : 0;
  }
  std::vector<MeshEdge> edges;
  edges.reserve(distinct);
  for (const Side& s : sides) {
    if (edges.empty() || edges.back().a != s.a || edges.back().b != s.b) {
      edges.push_back({s.a, s.b, {s.face, 0}, {s.triangle, 0}, {s.a_to_b, false}, 1});
      continue;
    }
    MeshEdge& e = edges.back();
    if (e.faces_sharing == 1) {
      e.face[1] = s.face;
      e.triangle[1] = s.triangle;
      e.a_to_b[1] = s.a_to_b;
    }
    ++e.faces_sharing;
  }
  assert(std::is_sorted(edges.begin(), edges.end(), [](const MeshEdge& l, const MeshEdge& r) {
    return std::pair(l.a, l.b) < std::pair(r.a, r.b);
  }));
  return edges;
}

std::size_t find_edge(std::span<const MeshEdge> edges, uint32_t p, uint32_t q) {
  const std::pair key(std::min(p, q), std::max(p, q));
  const auto at = std::lower_bound(edges.begin(), edges.end(), key,
                                   [](const MeshEdge& e, const std::pair<uint32_t, uint32_t>& k) {
                                     return std::pair(e.a, e.b) < k;
                                   });
  if (at == edges.end() || at->a != key.first || at->b != key.second) return edges.size();
  return static_cast<std::size_t>(at - edges.begin());
}

}  // namespace zel::hidden
