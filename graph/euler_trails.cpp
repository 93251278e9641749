#include "graph/euler_trails.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace zel::graph {

namespace {

constexpr uint32_t kNone = UINT32_MAX;

// The edges at every vertex, real ones and then virtual ones, as compressed rows: the slots of
// vertex v are first[v] up to first[v + 1], each holding an edge's number and its other end (so
// the walk reads one place for both).
class Adjacency {
 public:
  Adjacency(std::span<const Ends> edges, std::span<const Ends> pairs, std::size_t n_vertices)
      : real_(edges.size()), size_(edges.size() + pairs.size()) {
    const auto each_edge = [&](const auto& f) {
      for (std::size_t e = 0; e < edges.size(); ++e) f(static_cast<uint32_t>(e), edges[e]);
      for (std::size_t k = 0; k < pairs.size(); ++k) {
        f(static_cast<uint32_t>(edges.size() + k), pairs[k]);
      }
    };
    first_.assign(n_vertices + 1, 0);
    each_edge([&](uint32_t, const Ends& e) {
      ++first_[e.a + 1];
      ++first_[e.b + 1];
    });
    for (std::size_t v = 0; v < n_vertices; ++v) first_[v + 1] += first_[v];
    at_.resize(first_[n_vertices]);
    std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
    each_edge([&](uint32_t number, const Ends& e) {
      at_[fill[e.a]++] = {number, e.b};
      at_[fill[e.b]++] = {number, e.a};
    });
  }

  std::size_t size() const { return size_; }
  bool is_virtual(uint32_t e) const { return e >= real_; }
  uint32_t pair_of(uint32_t e) const { return static_cast<uint32_t>(e - real_); }
  uint32_t begin(uint32_t v) const { return first_[v]; }
  uint32_t end(uint32_t v) const { return first_[v + 1]; }
  uint32_t edge_at(uint32_t slot) const { return at_[slot].edge; }
  uint32_t other_at(uint32_t slot) const { return at_[slot].other; }

 private:
  struct Slot {
    uint32_t edge, other;
  };
  std::size_t real_, size_;
  std::vector<uint32_t> first_;
  std::vector<Slot> at_;
};

// A closed walk: the last vertex is the first; edges[i] joins vertices[i] and vertices[i + 1].
struct Circuit {
  std::vector<uint32_t> vertices;
  std::vector<uint32_t> edges;
};

// Hierholzer's walk from start over the unused edges of its part, every degree even: the vertices
// in the order the walk leaves them behind, each with the edge it was reached by, which joins it
// to the next one left.
Circuit circuit_from(uint32_t start, const Adjacency& graph, std::vector<uint32_t>& cursor,
                     std::vector<uint8_t>& used) {
  Circuit circuit;
  std::vector<std::pair<uint32_t, uint32_t>> stack{{start, kNone}};
  while (!stack.empty()) {
    const uint32_t v = stack.back().first;
    uint32_t& slot = cursor[v];
    while (slot < graph.end(v) && used[graph.edge_at(slot)]) ++slot;
    if (slot < graph.end(v)) {
      const uint32_t e = graph.edge_at(slot);
      used[e] = 1;
      stack.emplace_back(graph.other_at(slot), e);
    } else {
      circuit.vertices.push_back(v);
      if (stack.back().second != kNone) circuit.edges.push_back(stack.back().second);
      stack.pop_back();
    }
  }
  return circuit;
}

// The circuit cut at its virtual edges, from the vertex after the one order.begin_after chooses
// round to it again; all of it as one closed trail when it has none.
void cut(const Circuit& circuit, const Adjacency& graph, const TrailOrder& order,
         std::vector<Trail>& trails) {
  const std::size_t m = circuit.edges.size();
  std::vector<std::size_t> positions;
  std::vector<uint32_t> pairs;
  for (std::size_t i = 0; i < m; ++i) {
    if (graph.is_virtual(circuit.edges[i])) {
      positions.push_back(i);
      pairs.push_back(graph.pair_of(circuit.edges[i]));
    }
  }
  std::size_t start = 0, after = 0;  // after: the virtual edge the trail begins after
  if (!positions.empty()) {
    after = order.begin_after ? order.begin_after(pairs) : 0;
    assert(after < positions.size());
    start = positions[after] + 1;
  }
  // Each trail's room made at once: its edges are those up to the next virtual one.
  const auto begun = [&]() {
    Trail t;
    const std::size_t edges =
        positions.empty()
            ? m
            : (positions[(after + 1) % positions.size()] + m - positions[after] - 1) % m;
    t.vertices.reserve(edges + 1);
    t.edges.reserve(edges);
    return t;
  };
  Trail trail = begun();
  trail.vertices.push_back(circuit.vertices[start % m]);
  for (std::size_t step = 0; step < m; ++step) {
    const std::size_t i = (start + step) % m;
    const uint32_t e = circuit.edges[i];
    const uint32_t next = circuit.vertices[i + 1];
    if (graph.is_virtual(e)) {
      if (!trail.edges.empty()) trails.push_back(std::move(trail));
      after = (after + 1) % positions.size();
      trail = begun();
    } else {
      trail.edges.push_back(e);
    }
    trail.vertices.push_back(next);
  }
  if (!trail.edges.empty()) trails.push_back(std::move(trail));
}

}  // namespace

std::vector<uint32_t> odd_vertices(std::span<const Ends> edges, std::size_t n_vertices) {
  std::vector<uint32_t> degree(n_vertices, 0);
  for (const Ends& e : edges) {
    ++degree[e.a];
    ++degree[e.b];
  }
  std::vector<uint32_t> odd;
  for (std::size_t v = 0; v < n_vertices; ++v) {
    if (degree[v] % 2 != 0) odd.push_back(static_cast<uint32_t>(v));
  }
  return odd;
}

std::vector<Ends> pairs_within_parts(std::span<const Ends> edges, std::size_t n_vertices) {
  std::vector<uint32_t> root(n_vertices);
  for (std::size_t v = 0; v < n_vertices; ++v) root[v] = static_cast<uint32_t>(v);
  const auto find = [&root](uint32_t v) {
    while (root[v] != v) v = root[v] = root[root[v]];
    return v;
  };
  for (const Ends& e : edges) root[find(e.a)] = find(e.b);
  std::vector<uint32_t> waiting(n_vertices, kNone);
  std::vector<Ends> pairs;
  for (const uint32_t v : odd_vertices(edges, n_vertices)) {
    uint32_t& partner = waiting[find(v)];
    if (partner == kNone) {
      partner = v;
    } else {
      pairs.push_back({partner, v});
      partner = kNone;
    }
  }
  return pairs;
}

std::vector<Trail> euler_trails(std::span<const Ends> edges, std::span<const Ends> pairs,
                                std::size_t n_vertices, const TrailOrder& order) {
  const Adjacency graph(edges, pairs, n_vertices);
  std::vector<uint8_t> used(graph.size(), 0);
  std::vector<uint32_t> cursor(n_vertices);
  for (uint32_t v = 0; v < n_vertices; ++v) cursor[v] = graph.begin(v);
  std::vector<Trail> trails;
  for (uint32_t v = 0; v < n_vertices; ++v) {
    if (cursor[v] == graph.end(v)) continue;
    Circuit circuit = circuit_from(v, graph, cursor, used);
    if (circuit.edges.empty()) continue;
    if (!order.reversed) {
      std::reverse(circuit.vertices.begin(), circuit.vertices.end());
      std::reverse(circuit.edges.begin(), circuit.edges.end());
    }
    cut(circuit, graph, order, trails);
  }
#ifndef NDEBUG
  std::vector<bool> drawn(edges.size(), false);
  for (const Trail& t : trails) {
    assert(t.vertices.size() == t.edges.size() + 1);
    for (const uint32_t e : t.edges) {
      assert(!drawn[e]);  // every edge once
      drawn[e] = true;
    }
  }
  assert(std::find(drawn.begin(), drawn.end(), false) == drawn.end());
#endif
  return trails;
}

}  // namespace zel::graph
