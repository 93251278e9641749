#include "import/strokes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/import/meshes.h"

namespace {

using zel::import::chains_of;
using zel::import::Edge;
using zel::import::records_of;
using zel::import::Stroke;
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

TEST(Strokes, NoEdgesNoStrokes) {
  EXPECT_TRUE(strokes_of({}, 5).empty());
  EXPECT_TRUE(chains_of({}, 5).order.empty());
}

// The chains as strokes: a new one wherever an edge does not begin where the last one ended.
std::vector<Stroke> strokes_of_chains(std::span<const Edge> edges,
                                      const zel::import::Chains& found) {
  std::vector<Stroke> chains;
  for (const uint32_t k : found.order) {
    if (k >= edges.size()) {
      ADD_FAILURE() << "edge " << k << " of " << edges.size();
      break;
    }
    const Edge& e = edges[k];
    if (chains.empty() || chains.back().points.back() != e.a) chains.push_back({{e.a}, {}});
    chains.back().points.push_back(e.b);
    chains.back().edges.push_back(k);
  }
  return chains;
}

// Each chain climbs from the lowest point with an edge left, taking each point's first edge left:
// every edge once, and the chains as the walk finds them.
TEST(Strokes, ChainsClimbAndDrawEachEdgeOnce) {
  struct Case {
    const char* name;
    std::vector<Edge> edges;  // sorted by (a, b)
    std::size_t points;
    std::vector<std::vector<uint32_t>> chains;
  };
  std::vector<Edge> cube;  // sorted, as the set of pairs is
  for (const auto& [a, b] : zel_test::cube_edge_pairs()) cube.push_back({a, b, 0});
  const Case cases[] = {
      {"square", edges_of({{0, 1}, {0, 3}, {1, 2}, {2, 3}}), 4, {{0, 1, 2, 3}, {0, 3}}},
      {"path", edges_of({{0, 1}, {1, 2}, {2, 3}}), 4, {{0, 1, 2, 3}}},
      {"star of three", edges_of({{0, 1}, {0, 2}, {0, 3}}), 4, {{0, 1}, {0, 2}, {0, 3}}},
      {"a chain ends where its point has none left, another goes on from there",
       edges_of({{0, 2}, {1, 2}, {2, 3}}),
       4,
       {{0, 2, 3}, {1, 2}}},
      {"points without edges between", edges_of({{0, 5}, {7, 9}}), 12, {{0, 5}, {7, 9}}},
      {"cube", cube, 8, {{0, 1, 3, 7}, {0, 2, 3}, {0, 4, 5, 7}, {1, 5}, {2, 6, 7}, {4, 6}}},
  };
  for (const Case& c : cases) {
    const zel::import::Chains found = chains_of(c.edges, c.points);
    const std::vector<Stroke> chains = strokes_of_chains(c.edges, found);
    zel_test::expect_each_edge_once(c.edges, chains);
    EXPECT_EQ(found.count, chains.size()) << c.name;
    ASSERT_EQ(chains.size(), c.chains.size()) << c.name;
    for (std::size_t k = 0; k < chains.size(); ++k) {
      EXPECT_EQ(chains[k].points, c.chains[k]) << c.name << ", chain " << k;
    }
  }
}

// A large graph's chains are walked in parts: still every edge once, a chain that climbs out of a
// part's points ends there, and one that the next part goes on with from the same point is one
// chain (a long path is one chain whatever the parts).
TEST(Strokes, ChainsInPartsDrawEachEdgeOnce) {
  constexpr uint32_t kSide = 400;
  std::vector<Edge> grid;
  for (uint32_t p = 0; p < kSide * kSide; ++p) {
    if (p % kSide + 1 < kSide) grid.push_back({p, p + 1, 0});
    if (p + kSide < kSide * kSide) grid.push_back({p, p + kSide, 0});
  }
  std::vector<Edge> path;
  for (uint32_t p = 0; p < 350000; ++p) path.push_back({p, p + 1, 0});
  for (const auto* edges : {&grid, &path}) {
    const std::size_t points = edges->back().b + std::size_t{1};
    const zel::import::Chains found = chains_of(*edges, points);
    const std::vector<Stroke> chains = strokes_of_chains(*edges, found);
    zel_test::expect_each_edge_once(*edges, chains);
    EXPECT_EQ(found.count, chains.size());
    if (edges == &path) {
      EXPECT_EQ(found.count, 1u);
    }
  }
}

}  // namespace
