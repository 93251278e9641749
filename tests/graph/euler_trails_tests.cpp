#include "graph/euler_trails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "import/strokes.h"
#include "plot/join.h"

namespace {

using Pair = std::pair<uint32_t, uint32_t>;

Pair unordered(uint32_t a, uint32_t b) {
  return {std::min(a, b), std::max(a, b)};
}

// The property both users of the trails hold: the trails (as vertex sequences) draw every edge
// once, and each connected part with edges takes max(1, its odd vertices / 2) of them. The parts
// and degrees are found here by spreading labels along the edges until they settle: slow and plain.
void expect_fewest_trails(const std::vector<Pair>& edges, std::size_t n,
                          const std::vector<std::vector<uint32_t>>& trails,
                          const std::string& who) {
  std::multiset<Pair> drawn;
  for (const auto& t : trails) {
    ASSERT_GE(t.size(), 2u) << who;
    for (std::size_t i = 1; i < t.size(); ++i) drawn.insert(unordered(t[i - 1], t[i]));
  }
  std::multiset<Pair> expected;
  for (const auto& [a, b] : edges) expected.insert(unordered(a, b));
  EXPECT_EQ(drawn, expected) << who;

  std::vector<uint32_t> part(n);
  for (uint32_t v = 0; v < n; ++v) part[v] = v;
  for (bool merged = true; merged;) {
    merged = false;
    for (const auto& [a, b] : edges) {
      const uint32_t low = std::min(part[a], part[b]);
      merged = merged || part[a] != low || part[b] != low;
      part[a] = part[b] = low;
    }
  }
  std::vector<int> degree(n, 0);
  for (const auto& [a, b] : edges) {
    ++degree[a];
    ++degree[b];
  }
  std::map<uint32_t, std::size_t> odd;  // of each part with edges
  for (uint32_t v = 0; v < n; ++v) {
    if (degree[v] > 0) odd[part[v]] += degree[v] % 2;
  }
  std::map<uint32_t, std::size_t> taken;
  for (const auto& t : trails) ++taken[part[t.front()]];
  for (const auto& [label, count] : odd) {
    EXPECT_EQ(taken[label], std::max<std::size_t>(1, count / 2)) << who << ", part of " << label;
  }
  EXPECT_EQ(taken.size(), odd.size()) << who;
}

// A random graph of n vertices, some edges repeated (for the routine itself, which takes a
// multigraph) and some loops left out.
std::vector<Pair> random_edges(std::mt19937& random, std::size_t n) {
  std::vector<Pair> edges;
  const std::size_t wanted = random() % (3 * n);
  for (std::size_t k = 0; k < wanted; ++k) {
    const uint32_t a = random() % n, b = random() % n;
    if (a != b) edges.emplace_back(a, b);
  }
  return edges;
}

std::vector<Pair> distinct(const std::vector<Pair>& edges) {
  std::set<Pair> set;
  for (const auto& [a, b] : edges) set.insert(unordered(a, b));
  return {set.begin(), set.end()};
}

// The routine with each part's pairing, and its two users: the import's strokes (each part's odd
// points paired in order) and the plotter's (paired nearest first, vertex v at a point of a
// square grid, each segment maybe given twice or reversed, which the plotter draws once).
TEST(EulerTrails, EveryEdgeOnceInTheFewestTrailsForBothUsers) {
  std::mt19937 random(14);
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = 2 + random() % 40;
    const std::string at = "round " + std::to_string(round);
    const std::vector<Pair> edges = random_edges(random, n);

    std::vector<zel::graph::Ends> ends;
    for (const auto& [a, b] : edges) ends.push_back({a, b});
    std::vector<std::vector<uint32_t>> trails;
    for (const auto& t :
         zel::graph::euler_trails(ends, zel::graph::pairs_within_parts(ends, n), n)) {
      for (std::size_t i = 0; i < t.edges.size(); ++i) {
        EXPECT_EQ(unordered(t.vertices[i], t.vertices[i + 1]),
                  unordered(ends[t.edges[i]].a, ends[t.edges[i]].b))
            << at;
      }
      trails.push_back(t.vertices);
    }
    expect_fewest_trails(edges, n, trails, "graph, " + at);

    const std::vector<Pair> unique = distinct(edges);
    std::vector<zel::import::Edge> import_edges;
    for (const auto& [a, b] : unique) import_edges.push_back({a, b, 0});
    trails.clear();
    for (const auto& s : zel::import::strokes_of(import_edges, n)) trails.push_back(s.points);
    expect_fewest_trails(unique, n, trails, "import, " + at);

    const int side = 1 + static_cast<int>(random() % 7);
    const auto point_of = [side](uint32_t v) {
      return zel::plot::Point{static_cast<double>(static_cast<int>(v) % side),
                              static_cast<double>(static_cast<int>(v) / side)};
    };
    std::vector<zel::plot::Segment> segments;
    for (const auto& [a, b] : unique) {
      segments.push_back({point_of(a), point_of(b), 1});
      if (random() % 5 == 0) segments.push_back({point_of(b), point_of(a), 1});
    }
    std::shuffle(segments.begin(), segments.end(), random);
    trails.clear();
    for (const auto& s : zel::plot::strokes_of(segments, {1, 2})) {
      std::vector<uint32_t> vertices;
      for (const auto& p : s.points) vertices.push_back(static_cast<uint32_t>(p.y * side + p.x));
      trails.push_back(vertices);
    }
    expect_fewest_trails(unique, n, trails, "plotter, " + at);
  }
}

// The caller's choice of where each circuit's trails begin, and their direction: a triangle
// with a tail (0-1-2-0, 2-3) and a lone edge 4-5 pair 2 with 3 and 4 with 5.
TEST(EulerTrails, TrailsBeginWhereTheCallerSays) {
  const std::vector<zel::graph::Ends> ends = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {4, 5}};
  const auto pairs = zel::graph::pairs_within_parts(ends, 6);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(std::make_pair(pairs[0].a, pairs[0].b), std::make_pair(2u, 3u));
  EXPECT_EQ(std::make_pair(pairs[1].a, pairs[1].b), std::make_pair(4u, 5u));
  for (const bool reversed : {false, true}) {
    std::vector<std::vector<uint32_t>> seen;
    const auto trails = zel::graph::euler_trails(
        ends, pairs, 6, {.reversed = reversed, .begin_after = [&](std::span<const uint32_t> on) {
                           seen.emplace_back(on.begin(), on.end());
                           return on.size() - 1;
                         }});
    ASSERT_EQ(trails.size(), 2u);
    EXPECT_EQ(seen, (std::vector<std::vector<uint32_t>>{{0}, {1}}));
    // Each trail runs from one end of its virtual edge round to the other.
    EXPECT_EQ(trails[0].vertices.size(), 5u);
    EXPECT_EQ(unordered(trails[0].vertices.front(), trails[0].vertices.back()), Pair(2, 3));
    EXPECT_EQ(unordered(trails[1].vertices.front(), trails[1].vertices.back()), Pair(4, 5));
  }
  const auto forward = zel::graph::euler_trails(ends, pairs, 6);
  const auto backward =
      zel::graph::euler_trails(ends, pairs, 6, {.reversed = true, .begin_after = nullptr});
  std::vector<uint32_t> back(backward[0].vertices.rbegin(), backward[0].vertices.rend());
  EXPECT_EQ(forward[0].vertices, back);
}

TEST(EulerTrails, ClosedPartIsOneClosedTrail) {
  const std::vector<zel::graph::Ends> square = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  const auto trails = zel::graph::euler_trails(square, {}, 4);
  ASSERT_EQ(trails.size(), 1u);
  EXPECT_EQ(trails[0].vertices.size(), 5u);
  EXPECT_EQ(trails[0].vertices.front(), trails[0].vertices.back());
  EXPECT_TRUE(zel::graph::euler_trails({}, {}, 3).empty());
  EXPECT_EQ(zel::graph::odd_vertices(square, 4).size(), 0u);
}

}  // namespace
