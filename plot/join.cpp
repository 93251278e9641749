#include "plot/join.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "plot/point_grid.h"

namespace zel::plotter {

namespace {

struct Edge {
  int u, v;
  bool real;
};

// The distinct end points, numbered in sorted order, and each segment's pair of numbers with the
// lower first; duplicates and reverses drop out, dots are kept apart.
struct Graph {
  std::vector<Point> vertices;
  std::vector<Edge> edges;
  std::vector<Point> dots;
};

Graph graph_of(std::span<const Segment> segments) {
  Graph g;
  // Every end of a segment that is no dot, sorted by its place: equal places are one vertex,
  // numbered in sorted order.
  struct End {
    Point p;
    uint32_t segment;
  };
  std::vector<End> ends;
  ends.reserve(2 * segments.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    if (s.a == s.b) {
      g.dots.push_back(s.a);
    } else {
      ends.push_back({s.a, static_cast<uint32_t>(i)});
      ends.push_back({s.b, static_cast<uint32_t>(i)});
    }
  }
  std::sort(ends.begin(), ends.end(), [](const End& l, const End& r) { return l.p < r.p; });
  // Each segment's two vertices, the first found in the first slot.
  std::vector<std::pair<int, int>> pairs(segments.size(), {-1, -1});
  for (const End& e : ends) {
    if (g.vertices.empty() || g.vertices.back() != e.p) g.vertices.push_back(e.p);
    const int v = static_cast<int>(g.vertices.size() - 1);
    auto& pair = pairs[e.segment];
    (pair.first < 0 ? pair.first : pair.second) = v;
  }
  std::vector<End>().swap(ends);
  std::erase_if(pairs, [](const std::pair<int, int>& p) { return p.first < 0; });
  for (auto& [u, v] : pairs) {
    if (u > v) std::swap(u, v);
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  g.edges.reserve(pairs.size());
  for (const auto& [u, v] : pairs) g.edges.push_back({u, v, true});

  std::sort(g.dots.begin(), g.dots.end());
  g.dots.erase(std::unique(g.dots.begin(), g.dots.end()), g.dots.end());
  std::erase_if(
      g.dots, [&](Point p) { return std::binary_search(g.vertices.begin(), g.vertices.end(), p); });
  return g;
}

PagePoint place_of(Point p, PixelShape shape) {
  return {p.x * shape.width, p.y * shape.height};
}

double squared_length(const Graph& g, const Edge& e, PixelShape shape) {
  const PagePoint a = place_of(g.vertices[e.u], shape);
  const PagePoint b = place_of(g.vertices[e.v], shape);
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Virtual edges between points of odd degree: a greedy matching, the shortest of each point's
// 8 nearest pairs first; a point left over goes to the nearest one left. Then the matching is
// improved by exchanges (two pairs a-b, c-d with c among a's nearest become a-c, b-d or a-d,
// b-c where that is shorter), since the virtual edges are most of the pen's travel in the air.
void pair_odd_points(Graph& g, PixelShape shape) {
  std::vector<int> degree(g.vertices.size(), 0);
  for (const Edge& e : g.edges) {
    ++degree[e.u];
    ++degree[e.v];
  }
  std::vector<int> odd;
  std::vector<PagePoint> places;
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    if (degree[i] % 2 == 0) continue;
    odd.push_back(static_cast<int>(i));
    places.push_back(place_of(g.vertices[i], shape));
  }
  struct Candidate {
    double d;
    int i, j;
    auto operator<=>(const Candidate&) const = default;
  };
  std::vector<Candidate> candidates;
  std::vector<std::vector<int>> near(places.size());
  PointGrid grid(places);
  const auto d2 = [&](int i, int j) {
    const double dx = places[i].x - places[j].x, dy = places[i].y - places[j].y;
    return dx * dx + dy * dy;
  };
  for (size_t i = 0; i < places.size(); ++i) {
    near[i] = grid.nearest_k(places[i], 8, static_cast<int>(i));
    for (const int j : near[i]) {
      if (static_cast<int>(i) < j)
        candidates.push_back({d2(static_cast<int>(i), j), static_cast<int>(i), j});
    }
  }
  std::sort(candidates.begin(), candidates.end());
  std::vector<int> partner(places.size(), -1);
  const auto pair = [&](int i, int j) {
    partner[i] = j;
    partner[j] = i;
    grid.remove(i);
    grid.remove(j);
  };
  for (const Candidate& c : candidates) {
    if (partner[c.i] < 0 && partner[c.j] < 0) pair(c.i, c.j);
  }
  for (size_t i = 0; i < places.size(); ++i) {
    if (partner[i] >= 0) continue;
    grid.remove(static_cast<int>(i));
    const int j = grid.nearest(places[i]);
    assert(j >= 0);  // odd points come in pairs
    pair(static_cast<int>(i), j);
  }
  const auto length = [&](int i, int j) { return std::sqrt(d2(i, j)); };
  for (int pass = 0; pass < 8; ++pass) {
    bool improved = false;
    for (size_t a = 0; a < places.size(); ++a) {
      const int i = static_cast<int>(a);
      for (const int c : near[a]) {
        const int b = partner[i], d = partner[c];
        if (c == b) continue;
        if (length(i, c) + length(b, d) + 1e-12 < length(i, b) + length(c, d)) {
          partner[i] = c;
          partner[c] = i;
          partner[b] = d;
          partner[d] = b;
          improved = true;
        } else if (length(i, d) + length(b, c) + 1e-12 < length(i, b) + length(c, d)) {
          partner[i] = d;
          partner[d] = i;
          partner[b] = c;
          partner[c] = b;
          improved = true;
        }
      }
    }
    if (!improved) break;
  }
  for (size_t i = 0; i < places.size(); ++i) {
    if (static_cast<int>(i) < partner[i]) g.edges.push_back({odd[i], odd[partner[i]], false});
  }
}

// Each edge's position in the adjacency lists of its two ends (compressed rows).
struct Adjacency {
  std::vector<int> first;  // per vertex, where its list starts; one more at the end
  std::vector<int> edges;
};

Adjacency adjacency_of(const Graph& g) {
  Adjacency a;
  a.first.assign(g.vertices.size() + 1, 0);
  for (const Edge& e : g.edges) {
    ++a.first[e.u + 1];
    ++a.first[e.v + 1];
  }
  for (size_t i = 1; i < a.first.size(); ++i) a.first[i] += a.first[i - 1];
  a.edges.resize(a.first.back());
  std::vector<int> fill(a.first.begin(), a.first.end() - 1);
  for (size_t i = 0; i < g.edges.size(); ++i) {
    a.edges[fill[g.edges[i].u]++] = static_cast<int>(i);
    a.edges[fill[g.edges[i].v]++] = static_cast<int>(i);
  }
  return a;
}

// One step of a circuit: the vertex reached and the edge it was reached by (-1 at the start).
struct Step {
  int vertex, edge;
};

// Hierholzer's algorithm from `start`, iterative: the circuit through every edge of its part not
// yet used, from start back to start.
std::vector<Step> circuit_from(int start, const Graph& g, const Adjacency& a,
                               std::vector<int>& next, std::vector<bool>& used) {
  std::vector<Step> stack{{start, -1}};
  std::vector<Step> circuit;
  while (!stack.empty()) {
    const int v = stack.back().vertex;
    while (next[v] < a.first[v + 1] && used[a.edges[next[v]]]) ++next[v];
    if (next[v] < a.first[v + 1]) {
      const int e = a.edges[next[v]];
      used[e] = true;
      stack.push_back({g.edges[e].u == v ? g.edges[e].v : g.edges[e].u, e});
    } else {
      circuit.push_back(stack.back());
      stack.pop_back();
    }
  }
  // Taken off the stack, each vertex's edge leads to the vertex taken off next: reversed, the
  // steps run from start to start, each with the edge it arrives by.
  std::reverse(circuit.begin(), circuit.end());
  return circuit;
}

// The circuit cut at its virtual edges, from the vertex after its longest one round to it again:
// drawn in this order, the pen's travel in the air is the other virtual edges.
void add_strokes(const std::vector<Step>& circuit, const Graph& g, PixelShape shape,
                 std::vector<Stroke>& strokes) {
  const size_t n = circuit.size();
  size_t first = 0;
  double longest = -1;
  for (size_t i = 1; i < n; ++i) {
    const Edge& e = g.edges[circuit[i].edge];
    if (!e.real && squared_length(g, e, shape) > longest) {
      first = i;
      longest = squared_length(g, e, shape);
    }
  }
  Stroke stroke{{g.vertices[circuit[first].vertex]}};
  // Steps 1 .. n-1 hold the edges; the last step's vertex is the first's.
  for (size_t k = 1; k < n; ++k) {
    const size_t i = (first - 1 + k) % (n - 1) + 1;
    const Step& s = circuit[i];
    if (g.edges[s.edge].real) {
      stroke.points.push_back(g.vertices[s.vertex]);
    } else {
      if (stroke.points.size() > 1) strokes.push_back(std::move(stroke));
      stroke = {{g.vertices[s.vertex]}};
    }
  }
  if (stroke.points.size() > 1) strokes.push_back(std::move(stroke));
}

}  // namespace

std::vector<Stroke> strokes_of(std::span<const Segment> segments, PixelShape shape) {
  Graph g = graph_of(segments);
  const size_t real_edges = g.edges.size();
  pair_odd_points(g, shape);
  const Adjacency a = adjacency_of(g);
  std::vector<int> next(a.first.begin(), a.first.end() - 1);
  std::vector<bool> used(g.edges.size(), false);
  std::vector<Stroke> strokes;
  for (size_t v = 0; v < g.vertices.size(); ++v) {
    if (next[v] == a.first[v + 1]) continue;
    const std::vector<Step> circuit = circuit_from(static_cast<int>(v), g, a, next, used);
    if (circuit.size() > 1) add_strokes(circuit, g, shape, strokes);
  }
  for (const Point p : g.dots) strokes.push_back({{p, p}});
#ifndef NDEBUG
  size_t drawn = 0;
  for (const Stroke& s : strokes) drawn += s.points.size() - 1;
  assert(drawn == real_edges + (g.dots.size()));  // every segment once, a dot as one of length 0
#endif
  (void)real_edges;
  return strokes;
}

}  // namespace zel::plotter
