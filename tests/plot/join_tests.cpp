#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "plot/join.h"

namespace {

using zel::plot::Point;
using zel::plot::Segment;
using zel::plot::Stroke;
using zel::plot::strokes_of;

using Pair = std::pair<Point, Point>;

Pair unordered(Point a, Point b) {
  return a < b ? Pair{a, b} : Pair{b, a};
}

// What the strokes draw, each step once, in any direction; dots as a pair of equal points.
std::multiset<Pair> drawn_by(const std::vector<Stroke>& strokes) {
  std::multiset<Pair> drawn;
  for (const Stroke& s : strokes) {
    EXPECT_GE(s.points.size(), 2u);
    for (size_t i = 1; i < s.points.size(); ++i) {
      drawn.insert(unordered(s.points[i - 1], s.points[i]));
    }
  }
  return drawn;
}

// The fewest strokes that draw every edge once: per connected part, half its points of odd
// degree, or one if it has none (found here by a union-find of our own).
size_t fewest_strokes(const std::set<Pair>& edges) {
  std::map<Point, Point> parent;
  std::map<Point, int> degree;
  const auto root = [&](Point p) {
    while (parent[p] != p) p = parent[p] = parent[parent[p]];
    return p;
  };
  for (const auto& [a, b] : edges) {
    parent.try_emplace(a, a);
    parent.try_emplace(b, b);
    ++degree[a];
    ++degree[b];
    parent[root(a)] = root(b);
  }
  std::map<Point, int> odd;
  for (const auto& [p, d] : degree) odd[root(p)] += d % 2;
  size_t strokes = 0;
  for (const auto& [part, n] : odd) strokes += n == 0 ? 1 : n / 2;
  return strokes;
}

// Checks the strokes against the segments: every distinct segment drawn exactly once, dots only
// where no segment ends, and no more strokes than needed.
void expect_each_segment_once(const std::vector<Segment>& segments,
                              const std::vector<Stroke>& strokes, const char* what) {
  std::set<Pair> edges;
  std::set<Point> ends, dots;
  for (const Segment& s : segments) {
    if (s.a == s.b) {
      dots.insert(s.a);
    } else {
      edges.insert(unordered(s.a, s.b));
      ends.insert(s.a);
      ends.insert(s.b);
    }
  }
  std::multiset<Pair> expected(edges.begin(), edges.end());
  for (const Point p : dots) {
    if (!ends.contains(p)) expected.insert({p, p});
  }
  EXPECT_EQ(drawn_by(strokes), expected) << what;
  const size_t dot_strokes = expected.size() - edges.size();
  EXPECT_EQ(strokes.size(), fewest_strokes(edges) + dot_strokes) << what;
}

TEST(StrokesOf, EachSegmentOnceInTheFewestStrokes) {
  struct Case {
    const char* what;
    std::vector<Segment> segments;
  };
  const Case cases[] = {
      {"nothing", {}},
      {"one segment", {{{0, 0}, {5, 0}, 1}}},
      {"triangle", {{{0, 0}, {5, 0}, 1}, {{5, 0}, {0, 5}, 1}, {{0, 5}, {0, 0}, 1}}},
      {"star of three", {{{0, 0}, {5, 0}, 1}, {{0, 0}, {0, 5}, 1}, {{0, 0}, {-5, 0}, 1}}},
      {"twice and reversed",
       {{{0, 0}, {5, 0}, 1}, {{5, 0}, {0, 0}, 1}, {{0, 0}, {5, 0}, 1}, {{5, 0}, {5, 5}, 1}}},
      {"two apart", {{{0, 0}, {5, 0}, 1}, {{10, 10}, {20, 10}, 1}}},
      {"crossing in the middle only", {{{0, 0}, {10, 10}, 1}, {{0, 10}, {10, 0}, 1}}},
      {"figure eight",
       {{{0, 0}, {5, 5}, 1},
        {{5, 5}, {10, 0}, 1},
        {{10, 0}, {10, 10}, 1},
        {{10, 10}, {5, 5}, 1},
        {{5, 5}, {0, 10}, 1},
        {{0, 10}, {0, 0}, 1}}},
      {"dot on an end", {{{0, 0}, {5, 0}, 1}, {{5, 0}, {5, 0}, 1}}},
      {"dots alone, one twice", {{{3, 3}, {3, 3}, 1}, {{3, 3}, {3, 3}, 1}, {{9, 9}, {9, 9}, 1}}},
      {"dot on a segment's middle", {{{0, 0}, {6, 0}, 1}, {{3, 0}, {3, 0}, 1}}},
  };
  for (const Case& c : cases)
    expect_each_segment_once(c.segments, strokes_of(c.segments, {1, 1}), c.what);
}

TEST(StrokesOf, ClosedFiguresAreOneClosedStroke) {
  const std::vector<Segment> square = {
      {{0, 0}, {9, 0}, 1}, {{9, 9}, {9, 0}, 1}, {{9, 9}, {0, 9}, 1}, {{0, 0}, {0, 9}, 1}};
  const std::vector<Stroke> strokes = strokes_of(square, {1, 1});
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].points.size(), 5u);
  EXPECT_EQ(strokes[0].points.front(), strokes[0].points.back());
}

}  // namespace
