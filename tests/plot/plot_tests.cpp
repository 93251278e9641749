#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "plot/page.h"
#include "plot/plot.h"
#include "plot/travel.h"

namespace {

using zel::plot::Layer;
using zel::plot::PageFit;
using zel::plot::PagePoint;
using zel::plot::PageStroke;
using zel::plot::Plot;
using zel::plot::plot_of;
using zel::plot::Segment;

TEST(PlotOf, OneLayerPerPenInIncreasingOrderWithItsOwnSegmentsOnThePage) {
  const std::vector<Segment> segments = {
      {{0, 0}, {10, 0}, 15}, {{10, 0}, {10, 10}, 4}, {{10, 10}, {0, 10}, 15},
      {{0, 10}, {0, 0}, 4},  {{0, 0}, {10, 10}, 9},  {{10, 0}, {0, 0}, 15},
  };
  const std::optional<Plot> plot = plot_of(segments, {1, 1}, {210, 297}, 10);
  ASSERT_TRUE(plot);
  EXPECT_EQ(plot->page, (zel::plot::PageSize{210, 297}));
  const std::optional<PageFit> fit = zel::plot::fit_to_page(segments, {1, 1}, {210, 297}, 10);
  ASSERT_TRUE(fit);

  std::vector<int> pens;
  for (const Layer& layer : plot->layers) pens.push_back(layer.pen);
  EXPECT_EQ(pens, (std::vector<int>{4, 9, 15}));

  using Step = std::set<std::pair<double, double>>;
  const auto step = [](PagePoint a, PagePoint b) {
    return Step{std::pair{a.x, a.y}, std::pair{b.x, b.y}};
  };
  for (const Layer& layer : plot->layers) {
    std::multiset<Step> expected, drawn;
    std::set<Step> distinct;
    for (const Segment& s : segments) {
      if (s.pen != layer.pen) continue;
      const PagePoint a = fit->at(s.a), b = fit->at(s.b);
      distinct.insert(step(a, b));
    }
    expected.insert(distinct.begin(), distinct.end());
    for (const PageStroke& stroke : layer.strokes) {
      for (size_t i = 1; i < stroke.points.size(); ++i) {
        drawn.insert(step(stroke.points[i - 1], stroke.points[i]));
      }
    }
    EXPECT_EQ(drawn, expected) << "pen " << layer.pen;
  }
  // 15 has a duplicate reversed: its three segments are two apart.
  EXPECT_EQ(plot->layers[2].strokes.size(), 2u);
}

TEST(PlotOf, NoRoomNoPlot) {
  const std::vector<Segment> one = {{{0, 0}, {1, 1}, 1}};
  EXPECT_FALSE(plot_of(one, {1, 1}, {20, 20}, 10));
  const std::optional<Plot> empty = plot_of({}, {1, 1}, {20, 20}, 5);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->layers.empty());
}

}  // namespace
