#include "import/strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

#include "tests/import/meshes.h"

namespace {

using zel::import::Edge;
using zel::import::records_of;
using zel::import::strokes_of;

std::vector<Edge> edges_of(std::initializer_list<std::pair<uint32_t, uint32_t>> pairs) {
  std::vector<Edge> edges;
  for (const auto& [a, b] : pairs) edges.push_back({std::min(a, b), std::max(a, b), 0});
  return edges;
}

TEST(Strokes, FewestOnSmallGraphs) {
  struct Case {
    const char* name;
    std::vector<Edge> edges;
    std::size_t points, strokes;
  };
  std::vector<Edge> cube;
  for (const auto& [a, b] : zel_test::cube_edge_pairs()) cube.push_back({a, b, 0});
  std::vector<Edge> cube_and_segment = cube;
  cube_and_segment.push_back({8, 9, 0});
  const Case cases[] = {
      {"square", edges_of({{0, 1}, {1, 2}, {2, 3}, {3, 0}}), 4, 1},
      {"cube: eight points of degree 3", cube, 8, 4},
      {"cube and a lone segment", cube_and_segment, 10, 5},
      {"path", edges_of({{0, 1}, {1, 2}, {2, 3}}), 4, 1},
      {"star of three", edges_of({{0, 1}, {0, 2}, {0, 3}}), 4, 2},
      {"two triangles apart", edges_of({{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}), 6, 2},
      {"bow tie", edges_of({{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}}), 5, 1},
      {"triangle with a tail", edges_of({{0, 1}, {1, 2}, {2, 0}, {2, 3}}), 4, 1},
      {"complete graph of four", edges_of({{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}), 4, 2},
      {"octahedron",
       edges_of({{0, 2},
                 {0, 3},
                 {0, 4},
                 {0, 5},
                 {1, 2},
                 {1, 3},
                 {1, 4},
                 {1, 5},
                 {2, 4},
                 {4, 3},
                 {3, 5},
                 {5, 2}}),
       6, 1},
      {"points without edges between", edges_of({{0, 5}, {7, 9}}), 12, 2},
  };
  for (const Case& c : cases) {
    const auto strokes = strokes_of(c.edges, c.points);
    EXPECT_EQ(strokes.size(), c.strokes) << c.name;
    zel_test::expect_each_edge_once(c.edges, strokes);
    EXPECT_EQ(records_of(strokes), c.edges.size() + c.strokes) << c.name;
  }
}

// The least number of strokes of a graph, counted apart from the walk: each connected part with
// edges takes max(1, its odd points / 2).
std::size_t least_strokes(const std::vector<Edge>& edges, std::size_t n) {
  std::vector<std::size_t> part(n);
  std::iota(part.begin(), part.end(), 0);
  std::vector<int> degree(n, 0);
  bool merged = true;
  while (merged) {  // labels spread along edges until they settle: slow and plain
    merged = false;
    for (const Edge& e : edges) {
      const std::size_t low = std::min(part[e.a], part[e.b]);
      if (part[e.a] != low || part[e.b] != low) merged = true;
      part[e.a] = part[e.b] = low;
    }
  }
  for (const Edge& e : edges) {
    ++degree[e.a];
    ++degree[e.b];
  }
  std::map<std::size_t, std::size_t> odd;
  for (std::size_t p = 0; p < n; ++p) {
    if (degree[p] > 0) odd[part[p]] += degree[p] % 2;
  }
  std::size_t total = 0;
  for (const auto& [label, count] : odd) total += std::max<std::size_t>(1, count / 2);
  return total;
}

TEST(Strokes, FewestOnRandomGraphs) {
  std::mt19937 random(14);
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = 2 + random() % 40;
    std::set<std::pair<uint32_t, uint32_t>> pairs;
    const std::size_t wanted = random() % (3 * n);
    for (std::size_t k = 0; k < wanted; ++k) {
      const uint32_t a = random() % n, b = random() % n;
      if (a != b) pairs.emplace(std::min(a, b), std::max(a, b));
    }
    std::vector<Edge> edges;
    for (const auto& [a, b] : pairs) edges.push_back({a, b, 0});
    const auto strokes = strokes_of(edges, n);
    ASSERT_EQ(strokes.size(), least_strokes(edges, n)) << "round " << round;
    zel_test::expect_each_edge_once(edges, strokes);
  }
}

TEST(Strokes, NoEdgesNoStrokes) {
  EXPECT_TRUE(strokes_of({}, 5).empty());
}

}  // namespace
