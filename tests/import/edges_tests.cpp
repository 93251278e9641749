#include "import/edges.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <vector>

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

// The rule by brute force: every side of every polygon filed in a map under its two points.
std::vector<zel::import::Edge> feature_edges_by_map(const Mesh& mesh, double angle_degrees) {
  const double cos_limit = std::cos(angle_degrees * std::numbers::pi / 180);
  struct Side {
    uint32_t polygon;
    bool forward;
  };
  std::map<std::pair<uint32_t, uint32_t>, std::vector<Side>> sides;
  std::vector<std::array<double, 3>> normals;
  for (std::size_t k = 0; k < mesh.polygons.size(); ++k) {
    const auto polygon = mesh.polygons[k];
    std::array<double, 3> n{0, 0, 0};
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const uint32_t a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      const Point &p = mesh.points[a], &q = mesh.points[b];
      n[0] += (static_cast<double>(p.y) - q.y) * (static_cast<double>(p.z) + q.z);
      n[1] += (static_cast<double>(p.z) - q.z) * (static_cast<double>(p.x) + q.x);
      n[2] += (static_cast<double>(p.x) - q.x) * (static_cast<double>(p.y) + q.y);
      if (a != b)
        sides[{std::min(a, b), std::max(a, b)}].push_back({static_cast<uint32_t>(k), a < b});
    }
    normals.push_back(n);
  }
  std::vector<zel::import::Edge> edges;
  for (const auto& [points, on] : sides) {
    bool flat = false;
    if (on.size() == 2 && on[0].polygon != on[1].polygon) {
      const auto &m = normals[on[0].polygon], &n = normals[on[1].polygon];
      const double lengths = std::sqrt((m[0] * m[0] + m[1] * m[1] + m[2] * m[2]) *
                                       (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
      double cosine = (m[0] * n[0] + m[1] * n[1] + m[2] * n[2]) / lengths;
      if (on[0].forward == on[1].forward) cosine = -cosine;
      flat = lengths > 0.0 && cosine > cos_limit;
    }
    if (!flat)
      edges.push_back({points.first, points.second, mesh.polygons.materials[on[0].polygon]});
  }
  return edges;
}

// A bumpy field of 300 by 300 squares, most cut into two triangles (some each way round, some
// wound the other way), a few left whole, in three materials: large enough for the work to be
// split among threads, whose edges must be those of the brute-force rule, in the same order.
TEST(FeatureEdges, AreTheBruteForceRuleOnALargeMesh) {
  constexpr uint32_t kSide = 300;
  Mesh mesh;
  mesh.materials.resize(3);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> height(0.0f, 0.02f);
  for (uint32_t y = 0; y <= kSide; ++y) {
    for (uint32_t x = 0; x <= kSide; ++x) {
      mesh.points.push_back(
          {static_cast<float>(x), static_cast<float>(y), (x + y) % 5 == 0 ? height(random) : 0.0f});
    }
  }
  const auto at = [](uint32_t x, uint32_t y) { return y * (kSide + 1) + x; };
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      const uint32_t a = at(x, y), b = at(x + 1, y), c = at(x + 1, y + 1), d = at(x, y + 1);
      const uint32_t material = (x / 7 + y / 11) % 3;
      const uint32_t kind = (x * 31 + y * 17) % 13;
      if (kind == 0) {
        mesh.polygons.add(std::vector<uint32_t>{a, b, c, d}, material);
      } else if (kind < 5) {
        mesh.polygons.add(std::vector<uint32_t>{a, b, d}, material);
        mesh.polygons.add(std::vector<uint32_t>{b, c, d}, material);
      } else if (kind < 7) {
        mesh.polygons.add(std::vector<uint32_t>{a, d, b}, material);  // wound the other way
        mesh.polygons.add(std::vector<uint32_t>{b, c, d}, material);
      } else {
        mesh.polygons.add(std::vector<uint32_t>{a, b, c}, material);
        mesh.polygons.add(std::vector<uint32_t>{a, c, d}, material);
      }
    }
  }
  ASSERT_GT(mesh.polygons.size(), 160000u);
  for (const double angle : {0.0, 0.5, 30.0}) {
    const auto edges = feature_edges(mesh, angle);
    EXPECT_EQ(edges, feature_edges_by_map(mesh, angle)) << "angle " << angle;
  }
}

}  // namespace
