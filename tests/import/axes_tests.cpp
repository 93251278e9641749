#include "import/axes.h"

#include <gtest/gtest.h>

namespace {

using zel::import::Point;
using zel::import::to_zel_axes;
using zel::import::Up;
using zel::import::up_named;

TEST(Axes, EachUpAxisAsTheRuleHasIt) {
  struct Case {
    Up up;
    Point image;  // of the mesh point (1, 2, 3)
  };
  const Case cases[] = {
      {Up::plus_y, {1, 3, 2}},   {Up::plus_z, {1, -2, 3}}, {Up::minus_y, {1, -3, -2}},
      {Up::minus_z, {1, 2, -3}}, {Up::plus_x, {-2, 3, 1}}, {Up::minus_x, {2, 3, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_zel_axes({1, 2, 3}, c.up), c.image) << zel::import::up_name(c.up);
  }
}

// The up axis becomes +z, and the mesh is turned, not mirrored: every rule is +y's rule after a
// rotation, so the images of the unit axes have the determinant of +y's swap, -1.
TEST(Axes, UpBecomesZelUpAndNothingIsMirrored) {
  const std::pair<Up, Point> ups[] = {{Up::plus_x, {1, 0, 0}}, {Up::minus_x, {-1, 0, 0}},
                                      {Up::plus_y, {0, 1, 0}}, {Up::minus_y, {0, -1, 0}},
                                      {Up::plus_z, {0, 0, 1}}, {Up::minus_z, {0, 0, -1}}};
  for (const auto& [up, axis] : ups) {
    EXPECT_EQ(to_zel_axes(axis, up), (Point{0, 0, 1})) << zel::import::up_name(up);
    const Point x = to_zel_axes({1, 0, 0}, up);
    const Point y = to_zel_axes({0, 1, 0}, up);
    const Point z = to_zel_axes({0, 0, 1}, up);
    const float det = x.x * (y.y * z.z - y.z * z.y) - x.y * (y.x * z.z - y.z * z.x) +
                      x.z * (y.x * z.y - y.y * z.x);
    EXPECT_EQ(det, -1.0f) << zel::import::up_name(up);
  }
}

TEST(Axes, FrontOfAYUpMeshFacesTheViewFromPlusY) {
  // A +y-up mesh is seen from +z with +x to the right; zel looks from +y with +x to the right.
  EXPECT_EQ(to_zel_axes({0, 0, 1}, Up::plus_y), (Point{0, 1, 0}));
  EXPECT_EQ(to_zel_axes({1, 0, 0}, Up::plus_y), (Point{1, 0, 0}));
  // A +z-up mesh (CAD) is seen from -y.
  EXPECT_EQ(to_zel_axes({0, -1, 0}, Up::plus_z), (Point{0, 1, 0}));
}

TEST(Axes, Names) {
  EXPECT_EQ(up_named("+y"), Up::plus_y);
  EXPECT_EQ(up_named("+Z"), Up::plus_z);
  EXPECT_EQ(up_named("z"), Up::plus_z);
  EXPECT_EQ(up_named("-x"), Up::minus_x);
  for (const char* bad : {"", "+w", "++y", "y+", "+yy", "up"}) {
    EXPECT_FALSE(up_named(bad).has_value()) << bad;
  }
}

}  // namespace

namespace {

TEST(Axes, TheUpAxisAFileOrItsFormatSays) {
  using zel::import::collada_up_axis;
  EXPECT_EQ(collada_up_axis("<asset><up_axis>Z_UP</up_axis></asset>"), Up::plus_z);
  EXPECT_EQ(collada_up_axis("<asset>\n  <up_axis>\n X_UP </up_axis>\n</asset>"), Up::plus_x);
  EXPECT_EQ(collada_up_axis("<asset><up_axis>Y_UP</up_axis></asset>"), Up::plus_y);
  // Only the document's own asset, which comes first, says it; nothing for a word it lacks.
  EXPECT_EQ(collada_up_axis("<asset></asset><node><asset><up_axis>Z_UP</up_axis></asset>"),
            std::nullopt);
  EXPECT_EQ(collada_up_axis("<asset><up_axis>W_UP</up_axis></asset>"), std::nullopt);
  EXPECT_EQ(collada_up_axis("<asset><up_axis>Z_UP"), std::nullopt);

  using zel::import::up_of_axis;
  EXPECT_EQ(up_of_axis(2, 1), Up::plus_z);
  EXPECT_EQ(up_of_axis(1, -1), Up::minus_y);
  EXPECT_EQ(up_of_axis(0, 1), Up::plus_x);
  EXPECT_EQ(up_of_axis(3, 1), std::nullopt);
  EXPECT_EQ(up_of_axis(1, 0), std::nullopt);

  using zel::import::format_up;
  EXPECT_EQ(format_up("part.STL"), Up::plus_z);
  EXPECT_EQ(format_up("dir.stl/part.3mf"), Up::plus_z);
  EXPECT_EQ(format_up("horse.3ds"), Up::plus_y);
  EXPECT_EQ(format_up("stl"), Up::plus_y);
}

}  // namespace
