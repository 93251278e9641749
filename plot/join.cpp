#include "plot/join.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "graph/euler_trails.h"
#include "parallel/sort.h"
#include "plot/pairing.h"
#include "plot/travel.h"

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
  // distinct places are numbered in one walk along them, with no search for each end. A segment
  // that starts where the one before it ends (most do: the drawing's lines come as runs) has its
  // start numbered as that end, without sorting it.
  struct End {
    Point p;
    uint32_t end;
  };
  const auto follows = [&](std::size_t k) {
    return k > 0 && !(segments[k - 1].a == segments[k - 1].b) && segments[k].a == segments[k - 1].b;
  };
  std::vector<End> ends;
  ends.reserve(2 * segments.size());
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const Segment& s = segments[k];
    if (s.a == s.b) {
      g.dots.push_back(s.a);
    } else {
      if (!follows(k)) ends.push_back({s.a, static_cast<uint32_t>(2 * k)});
      ends.push_back({s.b, static_cast<uint32_t>(2 * k + 1)});
    }
  }
  // By place, then number: an order with no ties, the same in any number of threads.
  parallel::sort_in_parallel(
      ends, [](const End& l, const End& r) { return l.p < r.p || (l.p == r.p && l.end < r.end); });
  std::vector<uint32_t> vertex_of_end(2 * segments.size());
  for (const End& e : ends) {
    if (g.vertices.empty() || !(g.vertices.back() == e.p)) g.vertices.push_back(e.p);
    vertex_of_end[e.end] = static_cast<uint32_t>(g.vertices.size() - 1);
  }
  for (std::size_t k = 0; k < segments.size(); ++k) {
    if (!(segments[k].a == segments[k].b) && follows(k))
      vertex_of_end[2 * k] = vertex_of_end[2 * k - 1];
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
  parallel::sort_in_parallel(pairs);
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
  return squared_distance(place_of(g.vertices[e.a], shape), place_of(g.vertices[e.b], shape));
}

// The points of odd degree paired by short_pairing, in the monitor's shape: the virtual edges
// are most of the pen's travel in the air.
std::vector<graph::Ends> nearest_pairs(const Graph& g, PixelShape shape) {
  const std::vector<uint32_t> odd = graph::odd_vertices(g.edges, g.vertices.size());
  std::vector<PagePoint> places;
  places.reserve(odd.size());
  for (const uint32_t v : odd) places.push_back(place_of(g.vertices[v], shape));
  const std::vector<int> partner = short_pairing(places);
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
