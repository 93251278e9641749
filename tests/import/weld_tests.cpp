#include "import/weld.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <tuple>
#include <vector>

#include "tests/import/meshes.h"

namespace {

using zel::import::Mesh;
using zel::import::Point;
using zel::import::weld_points;

TEST(Weld, TrianglesWithPointsOfTheirOwnShareTheCorners) {
  const Mesh shared = zel_test::cube_of_triangles();
  Mesh apart;  // as an STL file has it: three points of its own for every triangle
  for (std::size_t k = 0; k < shared.polygons.size(); ++k) {
    std::vector<uint32_t> own;
    for (const uint32_t p : shared.polygons[k]) {
      own.push_back(static_cast<uint32_t>(apart.points.size()));
      apart.points.push_back(shared.points[p]);
    }
    apart.polygons.add(own, 0);
  }
  ASSERT_EQ(apart.points.size(), 36u);
  const Mesh welded = weld_points(apart);
  EXPECT_EQ(welded.points.size(), 8u);
  ASSERT_EQ(welded.polygons.size(), 12u);
  for (std::size_t k = 0; k < 12; ++k) {
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(welded.points[welded.polygons[k][i]], shared.points[shared.polygons[k][i]]);
    }
  }
}

TEST(Weld, PositionsAreComparedExactly) {
  Mesh mesh;
  mesh.points = {{0, 0, 0}, {-0.0f, 0, -0.0f}, {1, 0, 0}, {1.0000001f, 0, 0}};
  mesh.polylines.add(std::vector<uint32_t>{0, 2, 1, 3}, 0);
  const Mesh welded = weld_points(mesh);
  EXPECT_EQ(welded.points.size(), 3u) << "-0 and +0 are one position; 1 and 1.0000001 are two";
  EXPECT_EQ(std::vector<uint32_t>(welded.polylines[0].begin(), welded.polylines[0].end()),
            (std::vector<uint32_t>{0, 1, 0, 2}));
}

TEST(Weld, RepeatsGoAndListsTooShortGoWithTheirPoints) {
  Mesh mesh;
  mesh.points = {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {5, 5, 5}, {6, 6, 6}};
  mesh.polygons.add(std::vector<uint32_t>{1, 4, 2, 2, 3, 1}, 0);  // 0 0 1 1 2 0: a triangle
  mesh.polygons.add(std::vector<uint32_t>{5, 6, 5}, 0);           // two points only: goes
  mesh.polylines.add(std::vector<uint32_t>{6, 6}, 0);             // one point only: goes
  const Mesh welded = weld_points(mesh);
  ASSERT_EQ(welded.polygons.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(welded.polygons[0].begin(), welded.polygons[0].end()),
            (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(welded.polylines.size(), 0u);
  EXPECT_EQ(welded.points, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
      << "unused points and those of dropped lists are gone, the rest in their first use's order";
}

}  // namespace

namespace {

// The table against a map, through many growths from its smallest size: every position gets the
// number of its first look-up, -0 and +0 one number, points kept in that order.
TEST(PointNumbering, NumbersPositionsInOrderOfFirstLookUpAsAMapDoes) {
  zel::import::PointNumbering numbering;
  std::map<std::tuple<float, float, float>, uint32_t> brute;
  std::vector<Point> first_seen;
  uint64_t state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  };
  std::vector<Point> batch;
  std::vector<uint32_t> numbers;
  for (int k = 0; k < 200000; ++k) {
    // Few distinct values, so positions repeat often; zeros of both signs among them.
    const auto value = [&] {
      const int v = static_cast<int>(next() % 41) - 20;
      return v == 0 && next() % 2 == 0 ? -0.0f : static_cast<float>(v) / 4;
    };
    const Point p{value(), value(), value()};
    const auto key = std::make_tuple(p.x + 0.0f, p.y + 0.0f, p.z + 0.0f);
    const auto [it, added] = brute.try_emplace(key, static_cast<uint32_t>(brute.size()));
    if (added) first_seen.push_back(p);
    if (k % 2 == 0) {
      ASSERT_EQ(numbering.number(p), it->second) << k;
    } else {
      batch.assign({p});
      numbers.assign(1, 0);
      numbering.number_all(batch, numbers.data());
      ASSERT_EQ(numbers[0], it->second) << k;
    }
  }
  EXPECT_EQ(numbering.size(), brute.size());
  const std::vector<Point> points = numbering.take_points();
  ASSERT_EQ(points.size(), first_seen.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    EXPECT_EQ(std::bit_cast<uint32_t>(points[k].x), std::bit_cast<uint32_t>(first_seen[k].x));
  }
}

}  // namespace
