#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "plot/pen_path.h"
#include "plot/travel.h"

namespace {

using zel::plot::nearest_first;
using zel::plot::PagePoint;
using zel::plot::PageStroke;
using zel::plot::pen_path;
using zel::plot::pen_up_travel;

using Step = std::pair<std::pair<double, double>, std::pair<double, double>>;

// A stroke as the set of its steps, whichever way and from wherever it is drawn.
std::multiset<Step> steps_of(const PageStroke& s) {
  std::multiset<Step> steps;
  for (size_t i = 1; i < s.points.size(); ++i) {
    std::pair<double, double> a{s.points[i - 1].x, s.points[i - 1].y};
    std::pair<double, double> b{s.points[i].x, s.points[i].y};
    steps.insert(a < b ? Step{a, b} : Step{b, a});
  }
  return steps;
}

// The same strokes, each once, only reordered, reversed or (closed ones) started elsewhere.
void expect_same_strokes(const std::vector<PageStroke>& given,
                         const std::vector<PageStroke>& ordered) {
  std::multiset<std::multiset<Step>> a, b;
  for (const PageStroke& s : given) a.insert(steps_of(s));
  for (const PageStroke& s : ordered) {
    b.insert(steps_of(s));
    EXPECT_GE(s.points.size(), 2u);
  }
  EXPECT_EQ(a, b);
}

PageStroke line(double x1, double y1, double x2, double y2) {
  return {{{x1, y1}, {x2, y2}}};
}

std::vector<PageStroke> random_strokes(std::mt19937& random, int n, double size) {
  std::uniform_real_distribution<double> place(0, size);
  std::vector<PageStroke> strokes;
  for (int i = 0; i < n; ++i) {
    PageStroke s;
    const int points = 2 + static_cast<int>(random() % 4);
    for (int k = 0; k < points; ++k) s.points.push_back({place(random), place(random)});
    if (random() % 6 == 0) s.points.push_back(s.points.front());  // closed
    strokes.push_back(std::move(s));
  }
  return strokes;
}

TEST(NearestFirst, TakesTheNearestEndFromWhereThePenIs) {
  // From the origin: the stroke whose end (3, 0) is nearest, drawn backwards, then from (4, 0)
  // the one starting at (5, 0), then the far one.
  const std::vector<PageStroke> given = {line(20, 0, 30, 0), line(4, 0, 3, 0), line(5, 0, 9, 0)};
  const std::vector<PageStroke> ordered = nearest_first(given, {0, 0});
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0].points, line(3, 0, 4, 0).points);
  EXPECT_EQ(ordered[1].points, line(5, 0, 9, 0).points);
  EXPECT_EQ(ordered[2].points, line(20, 0, 30, 0).points);
  EXPECT_DOUBLE_EQ(pen_up_travel(ordered), 1 + 11);
}

TEST(NearestFirst, EntersAClosedStrokeAtItsNearestPoint) {
  const PageStroke square = {{{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}};
  const std::vector<PageStroke> ordered = nearest_first({line(0, 30, 9, 21), square}, {0, 30});
  ASSERT_EQ(ordered.size(), 2u);
  EXPECT_EQ(ordered[1].points.front(), (PagePoint{10, 20}));
  EXPECT_EQ(ordered[1].points.back(), (PagePoint{10, 20}));
  expect_same_strokes({line(0, 30, 9, 21), square}, ordered);
}

TEST(PenPath, UndoesTheZigzagOfNearestFirst) {
  // Dots on a line at growing distances either side of the start: nearest first swings from side
  // to side; the shortest way is one sweep from one end to the other.
  std::vector<PageStroke> dots;
  for (const double x : {1.0, -1.5, 2.5, -4.0, 6.5, -10.0}) dots.push_back(line(x, 0, x, 0));
  const double zigzag = pen_up_travel(nearest_first(dots, {0, 0}));
  const std::vector<PageStroke> ordered = pen_path(dots, {0, 0});
  expect_same_strokes(dots, ordered);
  EXPECT_GT(zigzag, 30);
  EXPECT_NEAR(pen_up_travel(ordered), 6.5 + 10, 1e-9);
}

TEST(PenPath, FewStrokesEndAtALocalOptimumOfEveryReversalAndMove) {
  // With at most 4 strokes every end is among every other end's nearest, so no reversal of a run
  // of strokes and no move of one stroke may shorten the result (checked here by trying them all).
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const std::vector<PageStroke> given = random_strokes(random, 1 + round % 4, 100);
    const std::vector<PageStroke> ordered = pen_path(given, {0, 0}, std::uint64_t{1} << 40);
    expect_same_strokes(given, ordered);
    const double travel = pen_up_travel(ordered);
    for (size_t i = 0; i < ordered.size(); ++i) {
      for (size_t j = i; j < ordered.size(); ++j) {
        std::vector<PageStroke> other = ordered;
        std::reverse(other.begin() + i, other.begin() + j + 1);
        for (size_t k = i; k <= j; ++k) {
          std::reverse(other[k].points.begin(), other[k].points.end());
        }
        EXPECT_GE(pen_up_travel(other), travel - 1e-9) << "round " << round;
      }
      // Nor may moving one stroke elsewhere, either way round.
      for (size_t to = 0; to < ordered.size(); ++to) {
        for (const bool backwards : {false, true}) {
          std::vector<PageStroke> other = ordered;
          PageStroke moved = other[i];
          if (backwards) std::reverse(moved.points.begin(), moved.points.end());
          other.erase(other.begin() + static_cast<std::ptrdiff_t>(i));
          other.insert(other.begin() + static_cast<std::ptrdiff_t>(to), moved);
          EXPECT_GE(pen_up_travel(other), travel - 1e-9) << "round " << round;
        }
      }
    }
  }
}

TEST(PenPath, ShortensNearestFirstOnScatteredStrokes) {
  std::mt19937 random(3);
  for (const int n : {50, 400, 3000}) {
    const std::vector<PageStroke> given = random_strokes(random, n, 200);
    const double first = pen_up_travel(nearest_first(given, {0, 0}));
    const std::vector<PageStroke> ordered = pen_path(given, {0, 0}, std::uint64_t{1} << 40);
    expect_same_strokes(given, ordered);
    EXPECT_LT(pen_up_travel(ordered), 0.95 * first) << n << " strokes";
  }
}

TEST(PenPath, NoStepsLeftIsNoWorseThanNearestFirst) {
  std::mt19937 random(5);
  const std::vector<PageStroke> given = random_strokes(random, 500, 200);
  const std::vector<PageStroke> ordered = pen_path(given, {0, 0}, 0);
  expect_same_strokes(given, ordered);
  EXPECT_LE(pen_up_travel(ordered), pen_up_travel(nearest_first(given, {0, 0})) + 1e-9);
}

TEST(PenPath, StopsAfterItsStepsAndOnlyThen) {
  // A count of steps, not the clock, ends the improvement: the same strokes and steps give the
  // same order on any machine; fewer steps stop it short of where more steps take it.
  std::mt19937 random(11);
  const std::vector<PageStroke> given = random_strokes(random, 3000, 200);
  const std::vector<PageStroke> few = pen_path(given, {0, 0}, 2000);
  expect_same_strokes(given, few);
  for (int again = 0; again < 3; ++again) {
    const std::vector<PageStroke> same = pen_path(given, {0, 0}, 2000);
    ASSERT_EQ(same.size(), few.size());
    for (size_t i = 0; i < few.size(); ++i) ASSERT_EQ(same[i].points, few[i].points) << i;
  }
  const double first = pen_up_travel(nearest_first(given, {0, 0}));
  const double all = pen_up_travel(pen_path(given, {0, 0}, std::uint64_t{1} << 40));
  EXPECT_LT(pen_up_travel(few), first);
  EXPECT_GT(pen_up_travel(few), all + 1e-6);
}

TEST(PenPath, NothingAndOne) {
  EXPECT_TRUE(pen_path({}, {0, 0}).empty());
  const std::vector<PageStroke> one = pen_path({line(1, 2, 3, 4)}, {0, 0});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].points, line(1, 2, 3, 4).points);
}

}  // namespace
