// The exact hidden parts against known answers and against the brute-force rays.
#include <gtest/gtest.h>

#include "hidden/cover_grid.h"
#include "hidden/outlines.h"
#include "tests/hidden/reference.h"
#include "tests/hidden/scenes.h"

namespace {

using namespace zel_test;

struct Projection {
  const char* name;
  double distance;
};
constexpr Projection kProjections[] = {{"orthogonal", 0.0}, {"perspective", 6.0}};

int fully_hidden(const Checked& checked) {
  int n = 0;
  // An edge that ends on a face nearer the eye (at the contour) is hidden up to its very end, less
  // the depth tolerance there.
  for (const auto& h : checked.hidden) n += h.size() == 1 && length_of(h) > 0.999;
  return n;
}
int untouched(const Checked& checked) {
  int n = 0;
  for (const auto& h : checked.hidden) n += h.empty();
  return n;
}

TEST(HiddenParts, CubeFromACornerHidesTheThreeEdgesOfTheFarCorner) {
  Scene cube;
  add_box(cube, {-1, -1, -1}, {1, 1, 1});
  for (const Projection& p : kProjections) {
    SCOPED_TRACE(p.name);
    const Camera camera{{1, 1, 1}, p.distance};
    const Checked checked = check_against_rays(cube, camera);
    EXPECT_EQ(checked.disagreements, 0) << checked.first;
    ASSERT_EQ(checked.edges.size(), 12u);
    EXPECT_EQ(fully_hidden(checked), 3);
    EXPECT_EQ(untouched(checked), 9);
    // The hidden three meet at the corner (-1, -1, -1), point 0.
    for (std::size_t k = 0; k < checked.edges.size(); ++k) {
      EXPECT_EQ(checked.edges[k].a == 0, !checked.hidden[k].empty()) << "edge " << k;
    }
  }
}

TEST(HiddenParts, AnEdgeBehindAFaceIsSplitWhereTheFaceEndsOnTheScreen) {
  Scene wall;
  const uint32_t p0 = wall.add_point({0, 0, 0}), p1 = wall.add_point({1, 0, 0});
  const uint32_t p2 = wall.add_point({1, 0, 1}), p3 = wall.add_point({0, 0, 1});
  wall.add_face({p0, p1, p2, p3});
  for (const Projection& p : kProjections) {
    SCOPED_TRACE(p.name);
    const Camera camera{{0, 1, 0}, p.distance};
    // From x = -1 to x = 2 at height 0.5, one unit behind the wall. In perspective it is farther,
    // so it shows smaller by w = 1 + 1/distance: covered from x = 0 to x = w.
    const auto hidden = exact_hidden(wall, camera, zel::hidden::kNoPoint, zel::hidden::kNoPoint,
                                     {-1, -1, 0.5}, {2, -1, 0.5});
    const double w = p.distance > 0 ? 1.0 + 1.0 / p.distance : 1.0;
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_NEAR(hidden[0].from, 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(hidden[0].to, (1.0 + w) / 3.0, 1e-12);
    // The same segment in front of the wall is not hidden, nor is one lying in its plane.
    EXPECT_TRUE(exact_hidden(wall, camera, zel::hidden::kNoPoint, zel::hidden::kNoPoint,
                             {-1, 1, 0.5}, {2, 1, 0.5})
                    .empty());
    EXPECT_TRUE(exact_hidden(wall, camera, zel::hidden::kNoPoint, zel::hidden::kNoPoint,
                             {-1, 0, 0.5}, {2, 0, 0.5})
                    .empty());
  }
}

TEST(HiddenParts, ABoxBeforeALargerPlaneCutsThePlanesEdgeBehindIt) {
  Scene s;
  add_box(s, {-1, -1, -1}, {1, 1, 1});
  const uint32_t q0 = s.add_point({-3, -2, -0.5}), q1 = s.add_point({3, -2, -0.5});
  const uint32_t q2 = s.add_point({3, -2, 3}), q3 = s.add_point({-3, -2, 3});
  s.add_face({q0, q1, q2, q3});
  for (const Projection& p : kProjections) {
    SCOPED_TRACE(p.name);
    const Camera camera{{0.5, 2, 0.4}, p.distance};
    const Checked checked = check_against_rays(s, camera);
    EXPECT_EQ(checked.disagreements, 0) << checked.first;
    const std::size_t bottom = zel::hidden::find_edge(checked.edges, q0, q1);
    ASSERT_LT(bottom, checked.edges.size());
    // The plane's lower edge passes behind the box once: visible, hidden, visible.
    const auto& h = checked.hidden[bottom];
    ASSERT_EQ(h.size(), 1u);
    EXPECT_GT(h[0].from, 0.05);
    EXPECT_LT(h[0].to, 0.95);
    // The plane lies behind everything of the box: no edge of the box has a part behind it alone,
    // and the box's three far edges at its back corner are hidden by the box itself.
    EXPECT_EQ(fully_hidden(checked), 3);
  }
}

TEST(HiddenParts, TheTorusHidesPartOfItsFarSideBehindItsInnerOutline) {
  const Scene t = torus(2.0, 0.7, 24, 12);
  for (const Projection& p : kProjections) {
    SCOPED_TRACE(p.name);
    const Camera camera{{0, 3, 1.2}, p.distance > 0 ? 12.0 : 0.0};
    const Checked checked = check_against_rays(t, camera, 60);
    EXPECT_EQ(checked.disagreements, 0) << checked.first;
    // Points on the far side's upper half, near the top of the tube: hidden by the near side's
    // inner outline, at least partly, for some edges; others there stay visible.
    int partly = 0;
    for (const auto& h : checked.hidden) partly += !h.empty() && length_of(h) < 1.0;
    EXPECT_GT(partly, 5);
    EXPECT_GT(fully_hidden(checked), 50);
    EXPECT_GT(untouched(checked), 50);
  }
}

TEST(HiddenParts, TwoBoxesThroughEachOtherHideWhatLiesInsideTheOther) {
  Scene s;
  add_box(s, {-1, -1, -1}, {1, 1, 1});
  add_box(s, {0.5, 0.5, -0.5}, {1.5, 1.5, 0.5});
  for (const Projection& p : kProjections) {
    SCOPED_TRACE(p.name);
    const Camera camera{{1, 1, 0.3}, p.distance};
    const Checked checked = check_against_rays(s, camera);
    EXPECT_EQ(checked.disagreements, 0) << checked.first;
    // The first box's edge at x = y = 1 runs inside the second from z = -0.5 to 0.5: parameters
    // 0.25 to 0.75 of it, at the least, are hidden.
    const std::size_t inner = zel::hidden::find_edge(checked.edges, 3, 7);
    ASSERT_LT(inner, checked.edges.size());
    const auto& h = checked.hidden[inner];
    ASSERT_FALSE(h.empty());
    const auto on_screen = [&](double t) {
      return screen_parameter(camera, s.points[3], s.points[7], t);
    };
    EXPECT_TRUE(covers(h, on_screen(0.26)) && covers(h, on_screen(0.5)) &&
                covers(h, on_screen(0.74)));
    EXPECT_FALSE(covers(h, on_screen(0.9)));
    // And the second box's edge at x = y = 0.5 lies inside the first all along.
    const std::size_t through = zel::hidden::find_edge(checked.edges, 8, 12);
    ASSERT_LT(through, checked.edges.size());
    EXPECT_DOUBLE_EQ(length_of(checked.hidden[through]), 1.0);
  }
}

TEST(HiddenParts, TheClosedSpheresOutlineIsMostlyVisibleAndAgreesWithTheRays) {
  const Scene s = sphere(10, 16);
  for (const Projection& p : kProjections) {
    SCOPED_TRACE(p.name);
    const Camera camera{{0.3, 1, 0.6}, p.distance};
    const Checked checked = check_against_rays(s, camera, 60);
    EXPECT_EQ(checked.disagreements, 0) << checked.first;
    std::vector<int8_t> turns;
    zel::hidden::triangle_turns(camera.view(s.points), s.faces(), turns);
    std::vector<uint32_t> outline;
    zel::hidden::outline_edges(checked.edges, turns, outline);
    ASSERT_GE(outline.size(), 20u);
    double visible = 0;
    std::vector<int> degree(s.points.size(), 0);
    for (const uint32_t k : outline) {
      visible += 1.0 - length_of(checked.hidden[k]);
      ++degree[checked.edges[k].a];
      ++degree[checked.edges[k].b];
    }
    EXPECT_GT(visible / outline.size(), 0.8);
    // A closed surface's contour is closed: every point on it has an even number of its edges.
    for (const int d : degree) EXPECT_EQ(d % 2, 0);
  }
}

TEST(HiddenParts, VisiblePartsAreTheRestOfTheSegment) {
  struct Case {
    std::vector<Interval> hidden, visible;
  };
  const Case cases[] = {
      {{}, {{0, 1}}},
      {{{0, 1}}, {}},
      {{{0, 0.25}, {0.5, 0.75}}, {{0.25, 0.5}, {0.75, 1}}},
      {{{0.1, 0.2}}, {{0, 0.1}, {0.2, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<Interval> visible;
    zel::hidden::visible_parts(c.hidden, visible);
    EXPECT_EQ(visible, c.visible);
  }
}

}  // namespace
