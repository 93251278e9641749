/*
 * Tests the index lists, edges and strokes handed from one import stage to the next, answering
 * true or false and changing nothing. Sizes are compared before the loops index by them.
 * strokes_hold relies on edges stored low to high, which edges_hold tests.
 */
#include "import/invariants.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zel::import {

bool lists_hold(const IndexLists& lists, std::size_t least, std::size_t n_points,
                std::size_t n_materials) {
  if (lists.starts.empty() || lists.starts.front() != 0) return false;
  if (lists.starts.size() != lists.materials.size() + 1) return false;
  if (lists.starts.back() != lists.indices.size()) return false;
  for (std::size_t k = 0; k < lists.size(); ++k) {
    // Adding least keeps the test right where starts goes down: 2 - 5 would wrap to a huge
    // unsigned number.
    if (lists.starts[k + 1] < lists.starts[k] + least) return false;
    if (lists.materials[k] >= n_materials) return false;
  }
  return std::all_of(lists.indices.begin(), lists.indices.end(),
                     [&](uint32_t p) { return p < n_points; });
}

bool mesh_holds(const Mesh& mesh) {
  const std::size_t n = mesh.points.size();
  const std::size_t m = mesh.materials.size();
  return lists_hold(mesh.polygons, 3, n, m) && lists_hold(mesh.polylines, 2, n, m);
}

bool edges_hold(std::span<const Edge> edges, std::size_t n_points) {
  std::vector<std::pair<uint32_t, uint32_t>> ends;
  ends.reserve(edges.size());
  for (const Edge& e : edges) {
    if (e.a >= e.b || e.b >= n_points) return false;
    ends.emplace_back(e.a, e.b);
  }
  std::sort(ends.begin(), ends.end());
  // Sorting brings equal pairs together; material is not part of a pair, so two edges differing
  // only in it count as duplicates.
  return std::adjacent_find(ends.begin(), ends.end()) == ends.end();
}

bool strokes_hold(std::span<const Stroke> strokes, std::span<const Edge> edges) {
  std::vector<int> uses(edges.size(), 0);
  for (const Stroke& s : strokes) {
    if (s.points.size() != s.edges.size() + 1) return false;
    for (std::size_t i = 0; i < s.edges.size(); ++i) {
      if (s.edges[i] >= edges.size()) return false;
      const Edge& e = edges[s.edges[i]];
      // The pen may take an edge from either end: points 7 then 3 match edge (3, 7).
      const auto [low, high] = std::minmax(s.points[i], s.points[i + 1]);
      if (e.a != low || e.b != high) return false;
      ++uses[s.edges[i]];
    }
  }
  return std::all_of(uses.begin(), uses.end(), [](int n) { return n == 1; });
}

}  // namespace zel::import
