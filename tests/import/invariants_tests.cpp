#include "import/invariants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zel::import::Edge;
using zel::import::Mesh;
using zel::import::Stroke;

Mesh square() {
  Mesh m;
  m.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m.materials.resize(1);
  const std::vector<uint32_t> face = {0, 1, 2, 3};
  m.polygons.add(face, 0);
  const std::vector<uint32_t> line = {0, 2};
  m.polylines.add(line, 0);
  return m;
}

TEST(ImportInvariants, AMeshHoldsUntilAListBreaksItsPromise) {
  EXPECT_TRUE(zel::import::mesh_holds(square()));
  struct Case {
    std::string what;
    void (*spoil)(Mesh&);
  };
  const Case cases[] = {
      {"a polygon of two points",
       [](Mesh& m) {
         m.polygons = {};
         m.polygons.add(std::vector<uint32_t>{0, 1}, 0);
       }},
      {"a polyline of one point",
       [](Mesh& m) {
         m.polylines = {};
         m.polylines.add(std::vector<uint32_t>{3}, 0);
       }},
      {"a point past the end", [](Mesh& m) { m.polygons.indices[2] = 4; }},
      {"a material past the end", [](Mesh& m) { m.polylines.materials[0] = 1; }},
      {"starts not ending at the indices' end", [](Mesh& m) { m.polygons.indices.push_back(0); }},
  };
  for (const Case& c : cases) {
    Mesh m = square();
    c.spoil(m);
    EXPECT_FALSE(zel::import::mesh_holds(m)) << c.what;
  }
}

TEST(ImportInvariants, EdgesRunLowToHighOnceEach) {
  EXPECT_TRUE(zel::import::edges_hold(std::vector<Edge>{{0, 1, 0}, {1, 2, 0}}, 3));
  EXPECT_FALSE(zel::import::edges_hold(std::vector<Edge>{{1, 0, 0}}, 3));
  EXPECT_FALSE(zel::import::edges_hold(std::vector<Edge>{{1, 1, 0}}, 3));
  EXPECT_FALSE(zel::import::edges_hold(std::vector<Edge>{{0, 3, 0}}, 3));
  EXPECT_FALSE(zel::import::edges_hold(std::vector<Edge>{{0, 1, 0}, {0, 1, 2}}, 3));
}

TEST(ImportInvariants, StrokesUseEveryEdgeExactlyOnceAlongTheirPoints) {
  const std::vector<Edge> edges = {{0, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  const std::vector<Stroke> whole = {{{0, 1, 2, 0}, {0, 1, 2}}};
  EXPECT_TRUE(zel::import::strokes_hold(whole, edges));
  const std::vector<Stroke> twice = {{{0, 1, 2, 0}, {0, 1, 2}}, {{1, 0}, {0}}};
  EXPECT_FALSE(zel::import::strokes_hold(twice, edges));
  const std::vector<Stroke> missing = {{{0, 1, 2}, {0, 1}}};
  EXPECT_FALSE(zel::import::strokes_hold(missing, edges));
  const std::vector<Stroke> wrong_points = {{{0, 2, 1, 0}, {0, 1, 2}}};
  EXPECT_FALSE(zel::import::strokes_hold(wrong_points, edges));
  const std::vector<Stroke> short_points = {{{0, 1}, {0, 1, 2}}};
  EXPECT_FALSE(zel::import::strokes_hold(short_points, edges));
}

}  // namespace
