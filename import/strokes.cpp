#include "import/strokes.h"

#include <cassert>
#include <utility>

#include "graph/euler_trails.h"
#include "import/invariants.h"

namespace zel::import {

std::vector<Stroke> strokes_of(std::span<const Edge> edges, std::size_t n_points) {
  std::vector<graph::Ends> ends;
  ends.reserve(edges.size());
  for (const Edge& e : edges) ends.push_back({e.a, e.b});
  // Each part's odd points paired in the order of their numbers; each circuit walked in the
  // order Hierholzer's walk leaves its points, from after its first virtual edge.
  const std::vector<graph::Trail> trails =
      graph::euler_trails(ends, graph::pairs_within_parts(ends, n_points), n_points,
                          {.reversed = true, .begin_after = nullptr});
  std::vector<Stroke> strokes;
  strokes.reserve(trails.size());
  for (const graph::Trail& t : trails) {
    strokes.push_back(Stroke{t.vertices, std::vector<std::size_t>(t.edges.begin(), t.edges.end())});
  }
  assert(strokes_hold(strokes, edges));
  return strokes;
}

Chains chains_of(std::span<const Edge> edges, std::size_t n_points) {
  // next[p] is p's first edge left, end[p] is past its last.
  std::vector<uint32_t> next(n_points, 0), end(n_points, 0);
  for (const Edge& e : edges) ++end[e.a];
  for (std::size_t p = 1; p < n_points; ++p) end[p] += end[p - 1];
  for (std::size_t p = 1; p < n_points; ++p) next[p] = end[p - 1];
  Chains chains;
  chains.order.resize(edges.size());
  std::size_t taken = 0;
  for (uint32_t p = 0; p < n_points; ++p) {
    while (next[p] < end[p]) {
      ++chains.count;
      for (uint32_t q = p; next[q] < end[q];) {
        const uint32_t k = next[q]++;
        chains.order[taken++] = k;
        q = edges[k].b;
      }
    }
  }
  assert(taken == edges.size());
  return chains;
}

std::size_t records_of(std::span<const Stroke> strokes) {
  std::size_t records = 0;
  for (const Stroke& s : strokes) records += 1 + s.edges.size();
  return records;
}

}  // namespace zel::import
