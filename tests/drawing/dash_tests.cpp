// Dashes that read as dashes: a hidden circle of 400 short segments, dashed on a page and in the
// screen's SVG, the pattern running on along the circle instead of starting again at each segment.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "drawing/lines.h"
#include "drawing/page_plot.h"
#include "plot/travel.h"
#include "vector/drawing.h"
#include "vector/svg.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSegments = 400;

// A square face at y = 0 before a circle of kSegments segments at y = -1, seen from +y: all of the
// circle is behind the face.
zel::drawing::Model circle_behind_a_face() {
  zel::drawing::Model m;
  m.points = {-2, 0, -2, 2, 0, -2, 2, 0, 2, -2, 0, 2};
  m.indices = {0, 1, 2, 3};
  m.starts = {0, 4};
  m.face_colours = {0};
  for (int k = 0; k < kSegments; ++k) {
    const double u = 2 * kPi * k / kSegments;
    m.points.insert(m.points.end(),
                    {static_cast<float>(std::cos(u)), -1.0f, static_cast<float>(std::sin(u))});
  }
  for (int k = 0; k <= kSegments; ++k) {
    m.records.push_back(
        {static_cast<uint32_t>(4 + k % kSegments), k == 0 ? int16_t{0} : int16_t{4}});
  }
  return m;
}

TEST(PageDashes, AHiddenCircleOfShortSegmentsIsDashedAlongItsLength) {
  const zel::drawing::Lines lines =
      zel::drawing::lines_of(circle_behind_a_face(), {0, 0, false}, zel::drawing::Hidden::dashed);
  ASSERT_TRUE(lines.visible.empty());
  ASSERT_EQ(lines.hidden.size(), static_cast<size_t>(kSegments));
  for (const double dash : {2.0, 5.0}) {
    SCOPED_TRACE(dash);
    zel::drawing::PageOptions options;
    options.page = {297, 210};
    options.dash = dash;
    const auto plot = zel::drawing::plot_of_lines(
        lines, [](int16_t) { return std::optional<int>(1); }, options);
    ASSERT_TRUE(plot);
    ASSERT_EQ(plot->layers.size(), 1u);
    const auto& strokes = plot->layers[0].strokes;
    // The circle is 190 mm across; its 400 segments are 1.49 mm each, shorter than a dash.
    const double circumference = 190 * kSegments * std::sin(kPi / kSegments);
    double total = 0;
    int whole = 0, longer = 0;
    for (const auto& s : strokes) {
      const double length = zel::plot::drawn_length(std::span(&s, 1));
      total += length;
      // Where the circle closes, its last dash and its first meet: one stroke.
      longer += length > dash + 1e-9 ? 1 : 0;
      EXPECT_LE(length, 2 * dash);
      whole += std::fabs(length - dash) < 1e-6 ? 1 : 0;
    }
    EXPECT_LE(longer, 1);
    // Half the circle is dashes, each of them whole but the last, which the circle's end cuts.
    EXPECT_NEAR(static_cast<double>(strokes.size()), std::ceil(circumference / (2 * dash)), 1.0);
    EXPECT_GE(whole, static_cast<int>(strokes.size()) - 2);
    EXPECT_NEAR(total, circumference / 2, dash);
  }
}

TEST(ScreenDashes, AHiddenCircleOfShortSegmentsIsDashedAlongItsLength) {
  zel::vector::Drawing d;
  d.width = 640;
  d.height = 350;
  d.clip = {0, 0, 640, 350};
  d.dashed = true;
  std::vector<std::pair<int, int>> points;
  for (int k = 0; k <= kSegments; ++k) {
    const double u = 2 * kPi * k / kSegments;
    points.emplace_back(static_cast<int>(std::lround(320 + 150 * std::cos(u))),
                        static_cast<int>(std::lround(175 + 150 * std::sin(u))));
  }
  for (int k = 0; k < kSegments; ++k) {
    d.segments.push_back({points[k].first,
                          points[k].second,
                          points[k + 1].first,
                          points[k + 1].second,
                          0xFFFFFF,
                          {{0.0, 1.0}}});
  }
  const std::string svg = zel::vector::svg_of(d, 640, 350);
  const std::regex part(
      "stroke-dashoffset=\"([^\"]*)\" points=\"([^ ]*),([^ ]*) ([^ ]*),([^\"]*)\"");
  std::vector<double> offsets, lengths;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), part); m != std::sregex_iterator();
       ++m) {
    offsets.push_back(std::stod((*m)[1]));
    lengths.push_back(std::hypot(std::stod((*m)[4]) - std::stod((*m)[2]),
                                 std::stod((*m)[5]) - std::stod((*m)[3])));
  }
  ASSERT_EQ(offsets.size(), static_cast<size_t>(kSegments));
  // Each part's pattern starts where the last one's ended: the dashes run on round the circle.
  EXPECT_EQ(offsets[0], 0);
  for (size_t i = 1; i < offsets.size(); ++i) {
    EXPECT_NEAR(offsets[i], offsets[i - 1] + lengths[i - 1], 0.002) << i;
  }
  double around = 0;
  for (const double l : lengths) around += l;
  EXPECT_NEAR(offsets.back() + lengths.back(), around, 0.01 * kSegments);
}

}  // namespace
