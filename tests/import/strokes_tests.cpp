#include "import/strokes.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(Strokes, NoEdgesNoStrokes) {
  EXPECT_TRUE(strokes_of({}, 5).empty());
}

}  // namespace
