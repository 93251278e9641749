// Hidden parts in vector pictures: cut out of the strokes at their exact parameters, or drawn as
// dashed paths of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vector/polylines.h"
#include "vector/svg.h"

namespace {

using zel::vector::Point;
using zel::vector::Segment;

std::vector<std::vector<Point>> points_of(const std::vector<zel::vector::Polyline>& strokes) {
  std::vector<std::vector<Point>> out;
  for (const auto& s : strokes) out.push_back(s.points);
  return out;
}

TEST(HiddenPolylines, HiddenPartsAreCutOutOfTheStrokes) {
  struct Case {
    const char* what;
    std::vector<Segment> segments;
    std::vector<std::vector<Point>> strokes;
  };
  const Case cases[] = {
      {"a gap, then the stroke goes on",
       {{0, 0, 10, 0, 1, {{0.2, 0.5}}}, {10, 0, 10, 10, 1}},
       {{{0, 0}, {2, 0}}, {{5, 0}, {10, 0}, {10, 10}}}},
      {"a segment hidden whole breaks the chain",
       {{0, 0, 5, 0, 1}, {5, 0, 9, 0, 1, {{0, 1}}}, {9, 0, 9, 5, 1}},
       {{{0, 0}, {5, 0}}, {{9, 0}, {9, 5}}}},
      {"a part that ends before its segment's end ends the stroke",
       {{0, 0, 4, 0, 1, {{0.5, 1}}}, {4, 0, 4, 4, 1}},
       {{{0, 0}, {2, 0}}, {{4, 0}, {4, 4}}}},
      {"two gaps",
       {{0, 0, 0, 8, 1, {{0.25, 0.375}, {0.5, 0.75}}}},
       {{{0, 0}, {0, 2}}, {{0, 3}, {0, 4}}, {{0, 6}, {0, 8}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(points_of(zel::vector::polylines_of(c.segments)), c.strokes);
  }
}

TEST(HiddenPolylines, DashedPartsAreCountedFromTheirSegmentsStart) {
  const std::vector<Segment> segments = {{0, 0, 10, 0, 7, {{0.2, 0.5}}}, {10, 0, 10, 10, 7}};
  const auto parts = zel::vector::hidden_parts_of(segments);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].from, (Point{2, 0}));
  EXPECT_EQ(parts[0].to, (Point{5, 0}));
  EXPECT_EQ(parts[0].segment_start, (Point{0, 0}));

  zel::vector::Drawing d;
  d.width = 20;
  d.height = 15;
  d.clip = {0, 0, 20, 15};
  d.segments = segments;
  const std::string removed = zel::vector::svg_of(d, 200, 150);
  EXPECT_EQ(removed.find("stroke-dasharray"), std::string::npos);
  d.dashed = true;
  const std::string dashed = zel::vector::svg_of(d, 200, 150);
  // A pixel is 10 units: dashes of 4 pixels, the part starting 2 pixels into its segment.
  EXPECT_NE(dashed.find("<g stroke-dasharray=\"40 40\">"), std::string::npos);
  EXPECT_NE(dashed.find("stroke-dashoffset=\"20\" points=\"25,5 55,5\""), std::string::npos);
  // The lines in sight are the same either way.
  EXPECT_EQ(dashed.substr(0, dashed.find("<g stroke-dasharray")),
            removed.substr(0, removed.find("</g>")));
}

}  // namespace
