#pragma once

// Small meshes built in code, and the checks the import tests share.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "import/mesh.h"
#include "import/strokes.h"

namespace zel_test {

using zel::import::Edge;
using zel::import::Mesh;
using zel::import::Point;
using zel::import::Stroke;

inline std::string import_fixture(const std::string& name) {
  return std::string(ZEL_SOURCE_DIR) + "/tests/import/fixtures/" + name;
}

// A file of Debian's assimp-testmodels (scripts/install-deps.sh test installs it).
inline std::string test_model(const std::string& name) {
  return "/usr/share/assimp/models/" + name;
}

// The unit cube's corners, numbered by their bits: x is bit 0, y bit 1, z bit 2.
inline std::vector<Point> cube_points() {
  std::vector<Point> points;
  for (int k = 0; k < 8; ++k) {
    points.push_back({static_cast<float>(k & 1), static_cast<float>(k >> 1 & 1),
                      static_cast<float>(k >> 2 & 1)});
  }
  return points;
}

// The cube's six faces, each wound counter-clockwise seen from outside.
inline const std::vector<std::vector<uint32_t>>& cube_quads() {
  static const std::vector<std::vector<uint32_t>> quads = {
      {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
  return quads;
}

inline Mesh cube_of_quads() {
  Mesh mesh;
  mesh.points = cube_points();
  for (const auto& q : cube_quads()) mesh.polygons.add(q, 0);
  return mesh;
}

// The cube as twelve triangles; with `flipped`, every second one wound the other way.
inline Mesh cube_of_triangles(bool flipped = false) {
  Mesh mesh;
  mesh.points = cube_points();
  int k = 0;
  for (const auto& q : cube_quads()) {
    for (std::vector<uint32_t> t :
         {std::vector<uint32_t>{q[0], q[1], q[2]}, std::vector<uint32_t>{q[0], q[2], q[3]}}) {
      if (flipped && k++ % 2 == 1) std::swap(t[1], t[2]);
      mesh.polygons.add(t, 0);
    }
  }
  return mesh;
}

// The twelve edges of the unit cube as point pairs, numbered as cube_points() numbers them.
inline std::set<std::pair<uint32_t, uint32_t>> cube_edge_pairs() {
  std::set<std::pair<uint32_t, uint32_t>> pairs;
  for (uint32_t a = 0; a < 8; ++a) {
    for (const uint32_t bit : {1u, 2u, 4u}) {
      if ((a & bit) == 0) pairs.emplace(a, a | bit);
    }
  }
  return pairs;
}

inline std::set<std::pair<uint32_t, uint32_t>> pairs_of(std::span<const Edge> edges) {
  std::set<std::pair<uint32_t, uint32_t>> pairs;
  for (const Edge& e : edges) pairs.emplace(e.a, e.b);
  return pairs;
}

// Every edge is drawn exactly once, and each step of a stroke goes along the edge it names.
inline void expect_each_edge_once(std::span<const Edge> edges, std::span<const Stroke> strokes) {
  std::vector<int> drawn(edges.size(), 0);
  for (const Stroke& s : strokes) {
    ASSERT_EQ(s.points.size(), s.edges.size() + 1);
    ASSERT_FALSE(s.edges.empty());
    for (std::size_t i = 0; i < s.edges.size(); ++i) {
      ASSERT_LT(s.edges[i], edges.size());
      const Edge& e = edges[s.edges[i]];
      const auto step = std::minmax(s.points[i], s.points[i + 1]);
      EXPECT_EQ(step.first, e.a);
      EXPECT_EQ(step.second, e.b);
      ++drawn[s.edges[i]];
    }
  }
  for (std::size_t e = 0; e < edges.size(); ++e) {
    EXPECT_EQ(drawn[e], 1) << "edge " << edges[e].a << "-" << edges[e].b;
  }
}

}  // namespace zel_test
