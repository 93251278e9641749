#pragma once

// Every edge of a graph once, in the fewest trails (Hierholzer's circuits, cut at virtual edges).
// The vertices are numbers below a count; an edge is its two ends, and may repeat another.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zel::graph {

struct Ends {
  uint32_t a = 0;
  uint32_t b = 0;
};

// A walk along edges: vertices[0] is where it begins; edges[i], a number of an edge given,
// joins vertices[i] and vertices[i + 1].
struct Trail {
  std::vector<uint32_t> vertices;
  std::vector<uint32_t> edges;
};

// The vertices of odd degree, in order.
std::vector<uint32_t> odd_vertices(std::span<const Ends> edges, std::size_t n_vertices);

// The odd vertices of each connected part joined two by two, in the order of their numbers.
std::vector<Ends> pairs_within_parts(std::span<const Ends> edges, std::size_t n_vertices);

// Where each circuit's trails begin and which way they run.
struct TrailOrder {
  // Against the way the walk takes its edges: the order in which Hierholzer's walk leaves the
  // vertices behind.
  bool reversed = false;
  // Given the numbers of the pairs on a circuit, in the order of its trails, the position of the
  // one the trails begin after; the first without it.
  std::function<std::size_t(std::span<const uint32_t> pairs)> begin_after;
};

// Every edge once: the pairs, which join the odd vertices two by two within each part (as the
// caller chooses them), are added as virtual edges, so every degree is even; Hierholzer's walk
// goes round each part from its lowest vertex, and its circuit is cut at the virtual edges. So a
// part with 2k odd vertices takes max(1, k) trails, and one with none a closed trail. The trails
// come part by part, in the order of each part's lowest vertex.
std::vector<Trail> euler_trails(std::span<const Ends> edges, std::span<const Ends> pairs,
                                std::size_t n_vertices, const TrailOrder& order = {});

}  // namespace zel::graph
