#include "import/strokes.h"

#include <cassert>
#include <utility>

#include "graph/euler_trails.h"
#include "import/invariants.h"
#include "parallel/parts.h"

namespace zel::import {

namespace {

// The chains' parts: one for each so many edges, at most so many.
constexpr std::size_t kEdgesAPart = 100000;
constexpr std::size_t kMostParts = 8;

}  // namespace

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
  // Each part walks from a range of points, and a chain that climbs past the range ends there:
  // the part's edges are those from its points, which it puts in their own place of the order.
  // The parts are as many on any machine, so the chains are the same.
  const std::size_t parts = std::clamp<std::size_t>(edges.size() / kEdgesAPart, 1, kMostParts);
  std::vector<std::size_t> counts(parts, 0);
  parallel::each_part(parts, parallel::threads_for(parts, 1), [&](std::size_t part) {
    const auto low = static_cast<uint32_t>(parallel::part_begin(n_points, parts, part));
    const auto high = static_cast<uint32_t>(parallel::part_begin(n_points, parts, part + 1));
    std::size_t taken = low == 0 ? 0 : end[low - 1];
    for (uint32_t p = low; p < high; ++p) {
      while (next[p] < end[p]) {
        ++counts[part];
        for (uint32_t q = p; q < high && next[q] < end[q];) {
          const uint32_t k = next[q]++;
          chains.order[taken++] = k;
          q = edges[k].b;
        }
      }
    }
    assert(taken == (high == 0 ? 0 : end[high - 1]));
  });
  for (const std::size_t count : counts) chains.count += count;
  // Where a part's first edge begins at the end of the last one before it, the two chains are one.
  std::size_t last_first = 0;
  for (std::size_t part = 1; part < parts; ++part) {
    const std::size_t low = parallel::part_begin(n_points, parts, part);
    const std::size_t first = low == 0 ? 0 : end[low - 1];
    if (first == last_first || first >= edges.size()) continue;
    last_first = first;
    if (edges[chains.order[first]].a == edges[chains.order[first - 1]].b) --chains.count;
  }
  return chains;
}

std::size_t records_of(std::span<const Stroke> strokes) {
  std::size_t records = 0;
  for (const Stroke& s : strokes) records += 1 + s.edges.size();
  return records;
}

}  // namespace zel::import
