#include "import/strokes.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "import/invariants.h"

namespace zel::import {

namespace {

// The edges at every point, real ones and virtual ones alike, in one array.
class Graph {
 public:
  Graph(std::span<const Edge> edges, std::size_t n_points) : real_(edges.size()) {
    ends_.reserve(edges.size());
    for (const Edge& e : edges) ends_.emplace_back(e.a, e.b);
    std::vector<uint32_t> degree(n_points, 0);
    for (const Edge& e : edges) {
      ++degree[e.a];
      ++degree[e.b];
    }
    pair_odd_points(degree, n_points);
    first_.assign(n_points + 1, 0);
    for (const auto& [a, b] : ends_) {
      ++first_[a + 1];
      ++first_[b + 1];
    }
    for (std::size_t p = 0; p < n_points; ++p) first_[p + 1] += first_[p];
    at_.resize(first_[n_points]);
    std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
    for (std::size_t e = 0; e < ends_.size(); ++e) {
      at_[fill[ends_[e].first]++] = static_cast<uint32_t>(e);
      at_[fill[ends_[e].second]++] = static_cast<uint32_t>(e);
    }
  }

  std::size_t size() const { return ends_.size(); }
  bool is_virtual(std::size_t e) const { return e >= real_; }
  uint32_t other(std::size_t e, uint32_t p) const {
    return ends_[e].first == p ? ends_[e].second : ends_[e].first;
  }
  uint32_t begin(uint32_t p) const { return first_[p]; }
  uint32_t end(uint32_t p) const { return first_[p + 1]; }
  uint32_t edge_at(uint32_t slot) const { return at_[slot]; }

 private:
  // Joins the odd points of each connected part two by two.
  void pair_odd_points(const std::vector<uint32_t>& degree, std::size_t n_points) {
    std::vector<uint32_t> root(n_points);
    for (std::size_t p = 0; p < n_points; ++p) root[p] = static_cast<uint32_t>(p);
    const auto find = [&root](uint32_t p) {
      while (root[p] != p) p = root[p] = root[root[p]];
      return p;
    };
    for (const auto& [a, b] : ends_) root[find(a)] = find(b);
    constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> waiting(n_points, kNone);
    for (std::size_t p = 0; p < n_points; ++p) {
      if (degree[p] % 2 == 0) continue;
      uint32_t& partner = waiting[find(static_cast<uint32_t>(p))];
      if (partner == kNone) {
        partner = static_cast<uint32_t>(p);
      } else {
        ends_.emplace_back(partner, static_cast<uint32_t>(p));
        partner = kNone;
      }
    }
  }

  std::size_t real_;
  std::vector<std::pair<uint32_t, uint32_t>> ends_;
  std::vector<uint32_t> first_;
  std::vector<uint32_t> at_;
};

struct Circuit {
  std::vector<uint32_t> points;  // closed: the last is the first
  std::vector<uint32_t> edges;   // edges[i] joins points[i] and points[i + 1]
};

// Hierholzer's walk from start over the unused edges of its part, all of even degree.
Circuit circuit_from(uint32_t start, const Graph& graph, std::vector<uint32_t>& cursor,
                     std::vector<bool>& used) {
  constexpr uint32_t kNone = UINT32_MAX;
  Circuit circuit;
  std::vector<std::pair<uint32_t, uint32_t>> stack{{start, kNone}};
  while (!stack.empty()) {
    const uint32_t p = stack.back().first;
    uint32_t& slot = cursor[p];
    while (slot < graph.end(p) && used[graph.edge_at(slot)]) ++slot;
    if (slot < graph.end(p)) {
      const uint32_t e = graph.edge_at(slot);
      used[e] = true;
      stack.emplace_back(graph.other(e, p), e);
    } else {
      // Points leave the stack in the circuit's order, backwards; each with the edge it came by,
      // which joins it to the next one to leave.
      circuit.points.push_back(p);
      if (stack.back().second != kNone) circuit.edges.push_back(stack.back().second);
      stack.pop_back();
    }
  }
  return circuit;
}

// The circuit cut at its virtual edges; all of it as one stroke when it has none.
void cut(const Circuit& circuit, const Graph& graph, std::vector<Stroke>& strokes) {
  const std::size_t m = circuit.edges.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i < m; ++i) {
    if (graph.is_virtual(circuit.edges[i])) {
      start = i + 1;
      break;
    }
  }
  Stroke stroke;
  stroke.points.push_back(circuit.points[start % m]);
  for (std::size_t step = 0; step < m; ++step) {
    const std::size_t i = (start + step) % m;
    const uint32_t e = circuit.edges[i];
    const uint32_t next = circuit.points[i + 1];
    if (graph.is_virtual(e)) {
      if (!stroke.edges.empty()) strokes.push_back(std::move(stroke));
      stroke = Stroke{};
      stroke.points.push_back(next);
    } else {
      stroke.edges.push_back(e);
      stroke.points.push_back(next);
    }
  }
  if (!stroke.edges.empty()) strokes.push_back(std::move(stroke));
}

}  // namespace

std::vector<Stroke> strokes_of(std::span<const Edge> edges, std::size_t n_points) {
  const Graph graph(edges, n_points);
  std::vector<uint32_t> cursor(n_points);
  for (uint32_t p = 0; p < n_points; ++p) cursor[p] = graph.begin(p);
  std::vector<bool> used(graph.size(), false);
  std::vector<Stroke> strokes;
  for (uint32_t p = 0; p < n_points; ++p) {
    if (cursor[p] == graph.end(p)) continue;
    Circuit circuit = circuit_from(p, graph, cursor, used);
    if (circuit.edges.empty()) continue;
    cut(circuit, graph, strokes);
  }
  assert(strokes_hold(strokes, edges));
  return strokes;
}

std::size_t records_of(std::span<const Stroke> strokes) {
  std::size_t records = 0;
  for (const Stroke& s : strokes) records += 1 + s.edges.size();
  return records;
}

}  // namespace zel::import
