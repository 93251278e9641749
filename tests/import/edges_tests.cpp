#include "import/edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/import/meshes.h"

namespace {

using zel::import::feature_edges;
using zel::import::Mesh;
using zel::import::Point;

TEST(FeatureEdges, CubeOfQuadsHasItsTwelveEdges) {
  EXPECT_EQ(zel_test::pairs_of(feature_edges(zel_test::cube_of_quads(), 1.0)),
            zel_test::cube_edge_pairs());
}

TEST(FeatureEdges, TrianglesOfFlatFacesShowTheFacesNotTheDiagonals) {
  for (const bool flipped : {false, true}) {
    EXPECT_EQ(zel_test::pairs_of(feature_edges(zel_test::cube_of_triangles(flipped), 1.0)),
              zel_test::cube_edge_pairs())
        << (flipped ? "half the triangles wound the other way" : "wound alike");
  }
}

TEST(FeatureEdges, AngleZeroKeepsEveryEdgeOfThePolygons) {
  EXPECT_EQ(feature_edges(zel_test::cube_of_triangles(), 0.0).size(), 18u);
}

// Two triangles on the x axis from (0,0,0) to (1,0,0), their planes `fold` degrees apart.
Mesh folded_pair(double fold_degrees, bool wound_against) {
  const double fold = fold_degrees * std::numbers::pi / 180;
  Mesh mesh;
  mesh.points = {{0, 0, 0},
                 {1, 0, 0},
                 {0.5f, 1, 0},
                 {0.5f, static_cast<float>(-std::cos(fold)), static_cast<float>(std::sin(fold))}};
  mesh.polygons.add(std::vector<uint32_t>{0, 1, 2}, 0);
  mesh.polygons.add(wound_against ? std::vector<uint32_t>{0, 1, 3} : std::vector<uint32_t>{1, 0, 3},
                    0);
  return mesh;
}

TEST(FeatureEdges, SharedEdgeGoesOnlyBelowTheAngle) {
  struct Case {
    double fold, angle;
    bool wound_against, shared_edge_stays;
  };
  const Case cases[] = {
      {0.5, 1.0, false, false},   {0.5, 1.0, true, false},   {2.0, 1.0, false, true},
      {2.0, 1.0, true, true},     {179.0, 1.0, false, true}, {179.0, 1.0, true, true},
      {30.0, 45.0, false, false}, {60.0, 45.0, false, true}, {0.0, 0.0, false, true},
  };
  for (const Case& c : cases) {
    const auto pairs =
        zel_test::pairs_of(feature_edges(folded_pair(c.fold, c.wound_against), c.angle));
    EXPECT_EQ(pairs.count({0, 1}) == 1, c.shared_edge_stays)
        << "fold " << c.fold << " angle " << c.angle << (c.wound_against ? " wound against" : "");
    EXPECT_EQ(pairs.size(), c.shared_edge_stays ? 5u : 4u);  // the four outer edges always stay
  }
}

TEST(FeatureEdges, EdgeOfThreeFacesStaysEvenBetweenFlatOnes) {
  Mesh mesh = folded_pair(0.0, false);  // flat pair on the x axis
  mesh.points.push_back({0.5f, 0, 1});
  mesh.polygons.add(std::vector<uint32_t>{0, 1, 4}, 0);
  EXPECT_EQ(zel_test::pairs_of(feature_edges(mesh, 1.0)).count({0, 1}), 1u);
}

TEST(FeatureEdges, EdgeBesideAFaceOfNoAreaStays) {
  Mesh mesh = folded_pair(0.0, false);
  mesh.points[3] = {2, 0, 0};  // the second triangle on one line
  EXPECT_EQ(zel_test::pairs_of(feature_edges(mesh, 1.0)).count({0, 1}), 1u);
}

TEST(FeatureEdges, PolylineSegmentsStayAndAreDrawnOnceBesideAPolygon) {
  Mesh mesh = folded_pair(0.0, false);
  mesh.materials.resize(2);
  mesh.polylines.add(std::vector<uint32_t>{3, 0, 1, 3}, 1);  // 0-1 lies between the flat faces
  mesh.polylines.add(std::vector<uint32_t>{2, 0}, 1);        // along the first face's edge
  const auto edges = feature_edges(mesh, 1.0);
  EXPECT_EQ(zel_test::pairs_of(edges),
            (std::set<std::pair<uint32_t, uint32_t>>{{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}}));
  EXPECT_EQ(edges.size(), 5u);
  for (const auto& e : edges) {
    if (e.a == 0 && e.b == 2) {
      EXPECT_EQ(e.material, 0u) << "the polygon's material wins";
    }
    if (e.a == 0 && e.b == 1) {
      EXPECT_EQ(e.material, 1u) << "only the polyline has it";
    }
  }
}

}  // namespace
