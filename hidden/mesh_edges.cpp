#include "hidden/mesh_edges.h"

#include <algorithm>
#include <cassert>
#include <tuple>
#include <utility>

#include "parallel/first_touch.h"
#include "parallel/parts.h"

namespace zel::hidden {

namespace {

// Sides of faces (about three a triangle) a thread takes at the least.
constexpr std::size_t kSidesAThread = 200000;
// Faces in a block whose least and most point each walk looks at first.
constexpr std::size_t kBlockFaces = 1024;

}  // namespace

std::vector<Triangle> triangles_of(const Faces& faces) {
  std::vector<Triangle> triangles;
  triangles.reserve(faces.triangle_count());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    const std::span<const uint32_t> face = faces[k];
    for (std::size_t i = 2; i < face.size(); ++i) {
      triangles.push_back({face[0], face[i - 1], face[i], static_cast<uint32_t>(k)});
    }
  }
  return triangles;
}

std::vector<MeshEdge> mesh_edges_of(const Faces& faces, unsigned threads) {
  struct Side {
    uint32_t a, b, face, triangle;
    bool a_to_b;
  };
  // The sides of face k with their lower point in [low, high), in order.
  const auto each_side_of = [&faces](std::size_t k, uint32_t low, uint32_t high, auto&& take) {
    const std::span<const uint32_t> face = faces[k];
    const std::size_t n = face.size();
    const auto first_triangle = static_cast<uint32_t>(faces.first_triangle(k));
    for (std::size_t i = 0; i < n; ++i) {
      const uint32_t p = face[i];
      const uint32_t q = face[i + 1 == n ? 0 : i + 1];
      const uint32_t a = std::min(p, q);
      if (p == q || a < low || a >= high) continue;
      // Side i of the fan from point 0: sides 0 and 1 are the first triangle's, side i the
      // (i - 1)-th's, the closing side n - 1 the last's.
      const std::size_t fan = i == 0 ? 0 : std::min(i - 1, n - 3);
      take(Side{a, std::max(p, q), static_cast<uint32_t>(k),
                first_triangle + static_cast<uint32_t>(fan), p < q});
    }
  };
  // The least and the most point of each block of faces, so that a walk for a range of points
  // passes over the blocks that have none of them (in a mesh whose points are numbered as its
  // faces come, most blocks for most ranges).
  threads = parallel::threads_for(faces.indices.size(), kSidesAThread, threads);
  const std::size_t blocks = (faces.size() + kBlockFaces - 1) / kBlockFaces;
  std::vector<std::pair<uint32_t, uint32_t>> block_points(blocks);
  parallel::each_part(threads, threads, [&](std::size_t part) {
    const std::size_t last = parallel::part_begin(blocks, threads, part + 1);
    for (std::size_t b = parallel::part_begin(blocks, threads, part); b < last; ++b) {
      const std::size_t first_face = b * kBlockFaces;
      const std::size_t end_face = std::min(faces.size(), first_face + kBlockFaces);
      const auto [least, most] =
          std::minmax_element(faces.indices.begin() + faces.starts[first_face],
                              faces.indices.begin() + faces.starts[end_face]);
      block_points[b] = {*least, *most};
    }
  });
  std::size_t points = 0;
  for (const auto& [least, most] : block_points) {
    points = std::max<std::size_t>(points, most + std::size_t{1});
  }
  // Each side of the faces with its lower point in [low, high), in the faces' order.
  const auto each_side = [&](uint32_t low, uint32_t high, auto&& take) {
    for (std::size_t b = 0; b < blocks; ++b) {
      if (block_points[b].second < low || block_points[b].first >= high) continue;
      const std::size_t end_face = std::min(faces.size(), (b + 1) * kBlockFaces);
      for (std::size_t k = b * kBlockFaces; k < end_face; ++k) {
        each_side_of(k, low, high, take);
      }
    }
  };
  // Sorted by (a, b, face): filed by a first (counting them, then each in its place), then each
  // point's few sides sorted, which is one sort of them all for a fraction of its work. Each
  // thread takes the sides of one range of lower points, all of them in the faces' order, so that
  // each point's sides are sorted from the same order whatever the number of threads.
  const std::size_t parts = std::min<std::size_t>(threads, std::max<std::size_t>(points, 1));
  const auto low_of = [&](std::size_t part) {
    return static_cast<uint32_t>(parallel::part_begin(points, parts, part));
  };
  std::vector<uint32_t> ends;  // becomes where each point's sides end
  parallel::resize_on_threads(ends, points + 1, threads);
  std::vector<std::size_t> part_sides(parts + 1, 0), part_edges(parts + 1, 0);
  parallel::each_part(parts, threads, [&](std::size_t part) {
    const uint32_t low = low_of(part), high = low_of(part + 1);
    each_side(low, high, [&ends](const Side& s) { ++ends[s.a + 1]; });
    for (uint32_t p = low; p < high; ++p) part_sides[part + 1] += ends[p + 1];
  });
  for (std::size_t part = 0; part < parts; ++part) part_sides[part + 1] += part_sides[part];
  parallel::FillVector<Side> sides(
      part_sides[parts]);  // each written by the part of its lower point
  parallel::each_part(parts, threads, [&](std::size_t part) {
    const uint32_t low = low_of(part), high = low_of(part + 1);
    // Each side in its place: ends[p + 1] runs from where point p's sides start to where they
    // end (only this part's own entries of `ends` are touched).
    auto at = static_cast<uint32_t>(part_sides[part]);
    for (uint32_t p = low; p < high; ++p) at += std::exchange(ends[p + 1], at);
    each_side(low, high, [&](const Side& s) { sides[ends[s.a + 1]++] = s; });
    std::size_t distinct = 0;
    for (uint32_t p = low; p < high; ++p) {
      const uint32_t begin = p == low ? static_cast<uint32_t>(part_sides[part]) : ends[p];
      const uint32_t end = ends[p + 1];
      std::sort(sides.begin() + begin, sides.begin() + end, [](const Side& l, const Side& r) {
        return std::tie(l.b, l.face) < std::tie(r.b, r.face);
      });
      for (uint32_t i = begin; i < end; ++i) {
        distinct += i == begin || sides[i].b != sides[i - 1].b ? 1 : 0;
      }
    }
    part_edges[part + 1] = distinct;
  });
  std::vector<uint32_t>().swap(ends);
  for (std::size_t part = 0; part < parts; ++part) part_edges[part + 1] += part_edges[part];
  // Room for exactly the distinct edges: a large mesh's edges are most of its memory here.
  std::vector<MeshEdge> edges;
  parallel::resize_on_threads(edges, part_edges[parts], threads);
  parallel::each_part(parts, threads, [&](std::size_t part) {
    std::size_t at = part_edges[part];
    for (std::size_t i = part_sides[part]; i < part_sides[part + 1]; ++i) {
      const Side& s = sides[i];
      if (i == part_sides[part] || sides[i - 1].a != s.a || sides[i - 1].b != s.b) {
        edges[at++] = {s.a, s.b, {s.face, 0}, {s.triangle, 0}, {s.a_to_b, false}, 1};
        continue;
      }
      MeshEdge& e = edges[at - 1];
      if (e.faces_sharing == 1) {
        e.face[1] = s.face;
        e.triangle[1] = s.triangle;
        e.a_to_b[1] = s.a_to_b;
      }
      ++e.faces_sharing;
    }
  });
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
