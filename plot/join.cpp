#include "plot/join.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "graph/euler_trails.h"
#include "plot/point_grid.h"

namespace zel::plot {

namespace {

// The distinct end points, numbered in sorted order, and each segment's pair of numbers with the
// lower first; duplicates and reverses drop out, dots are kept apart.
struct Graph {
  std::vector<Point> vertices;
  std::vector<graph::Ends> edges;
  std::vector<Point> dots;
};

Graph graph_of(std::span<const Segment> segments) {
  Graph g;
  // Each end of a segment beside its number (2 k and 2 k + 1 for segment k), sorted by place: the
  // distinct places are numbered in one walk along them, with no search for each end.
  struct End {
    Point p;
    uint32_t end;
  };
  std::vector<End> ends;
  ends.reserve(2 * segments.size());
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const Segment& s = segments[k];
    if (s.a == s.b) {
      g.dots.push_back(s.a);
    } else {
      ends.push_back({s.a, static_cast<uint32_t>(2 * k)});
      ends.push_back({s.b, static_cast<uint32_t>(2 * k + 1)});
    }
  }
  std::sort(ends.begin(), ends.end(), [](const End& l, const End& r) { return l.p < r.p; });
  std::vector<uint32_t> vertex_of_end(2 * segments.size());
  for (const End& e : ends) {
    if (g.vertices.empty() || !(g.vertices.back() == e.p)) g.vertices.push_back(e.p);
    vertex_of_end[e.end] = static_cast<uint32_t>(g.vertices.size() - 1);
  }
  std::vector<End>().swap(ends);
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  pairs.reserve(segments.size());
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const Segment& s = segments[k];
    if (s.a == s.b) continue;
    const uint32_t u = vertex_of_end[2 * k], v = vertex_of_end[2 * k + 1];
    pairs.emplace_back(std::min(u, v), std::max(u, v));
  }
  std::vector<uint32_t>().swap(vertex_of_end);
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  for (const auto& [u, v] : pairs) g.edges.push_back({u, v});

  std::sort(g.dots.begin(), g.dots.end());
  g.dots.erase(std::unique(g.dots.begin(), g.dots.end()), g.dots.end());
  std::erase_if(
      g.dots, [&](Point p) { return std::binary_search(g.vertices.begin(), g.vertices.end(), p); });
  return g;
}

PagePoint place_of(Point p, PixelShape shape) {
  return {p.x * shape.width, p.y * shape.height};
}

double squared_length(const Graph& g, const graph::Ends& e, PixelShape shape) {
  const PagePoint a = place_of(g.vertices[e.a], shape);
  const PagePoint b = place_of(g.vertices[e.b], shape);
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// The points of odd degree paired: a greedy matching, the shortest of each point's 8 nearest
// pairs first; a point left over goes to the nearest one left. Then the matching is improved by
// exchanges (two pairs a-b, c-d with c among a's nearest become a-c, b-d or a-d, b-c where that is
// shorter), since the virtual edges are most of the pen's travel in the air.
std::vector<graph::Ends> nearest_pairs(const Graph& g, PixelShape shape) {
  const std::vector<uint32_t> odd = graph::odd_vertices(g.edges, g.vertices.size());
  std::vector<PagePoint> places;
  places.reserve(odd.size());
  for (const uint32_t v : odd) places.push_back(place_of(g.vertices[v], shape));
  struct Candidate {
    double d;
    int i, j;
    auto operator<=>(const Candidate&) const = default;
  };
  const auto d2 = [&](int i, int j) {
    const double dx = places[i].x - places[j].x, dy = places[i].y - places[j].y;
    return dx * dx + dy * dy;
  };
  std::vector<Candidate> candidates;
  PointGrid grid(places);
  const Neighbours near = grid.nearest_k_of_each(8);
  for (size_t i = 0; i < places.size(); ++i) {
    for (const int j : near.of(i)) {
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
  // Each point's length to its partner, kept as the pairs change (the same both ways round).
  std::vector<double> paired(places.size());
  for (size_t i = 0; i < places.size(); ++i) paired[i] = length(static_cast<int>(i), partner[i]);
  const auto pair_anew = [&](int i, int j, double l) {
    partner[i] = j;
    partner[j] = i;
    paired[i] = paired[j] = l;
  };
  for (int pass = 0; pass < 8; ++pass) {
    bool improved = false;
    for (size_t a = 0; a < places.size(); ++a) {
      const int i = static_cast<int>(a);
      for (const int c : near.of(a)) {
        const int b = partner[i], d = partner[c];
        if (c == b) continue;
        const double now = paired[i] + paired[c];
        const double ic = length(i, c), bd = length(b, d);
        if (ic + bd + 1e-12 < now) {
          pair_anew(i, c, ic);
          pair_anew(b, d, bd);
          improved = true;
          continue;
        }
        const double id = length(i, d), bc = length(b, c);
        if (id + bc + 1e-12 < now) {
          pair_anew(i, d, id);
          pair_anew(b, c, bc);
          improved = true;
        }
      }
    }
    if (!improved) break;
  }
  std::vector<graph::Ends> pairs;
  pairs.reserve(places.size() / 2);
  for (size_t i = 0; i < places.size(); ++i) {
    if (static_cast<int>(i) < partner[i]) pairs.push_back({odd[i], odd[partner[i]]});
  }
  return pairs;
}

}  // namespace

std::vector<Stroke> strokes_of(std::span<const Segment> segments, PixelShape shape) {
  const Graph g = graph_of(segments);
  const std::vector<graph::Ends> pairs = nearest_pairs(g, shape);
  // Each circuit from after its longest virtual edge: drawn in this order, the pen's travel in the
  // air is the other virtual edges.
  const auto after_longest = [&](std::span<const uint32_t> on_circuit) {
    std::size_t first = 0;
    double longest = -1;
    for (std::size_t k = 0; k < on_circuit.size(); ++k) {
      const double length = squared_length(g, pairs[on_circuit[k]], shape);
      if (length > longest) {
        first = k;
        longest = length;
      }
    }
    return first;
  };
  std::vector<Stroke> strokes;
  for (const graph::Trail& t : graph::euler_trails(
           g.edges, pairs, g.vertices.size(), {.reversed = false, .begin_after = after_longest})) {
    Stroke stroke;
    stroke.points.reserve(t.vertices.size());
    for (const uint32_t v : t.vertices) stroke.points.push_back(g.vertices[v]);
    strokes.push_back(std::move(stroke));
  }
  for (const Point p : g.dots) strokes.push_back({{p, p}});
  return strokes;
}

}  // namespace zel::plot
