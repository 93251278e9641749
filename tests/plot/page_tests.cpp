#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "plot/page.h"

namespace {

using zel::plot::fit_to_page;
using zel::plot::page_named;
using zel::plot::PageFit;
using zel::plot::PageSize;
using zel::plot::PixelShape;
using zel::plot::Point;
using zel::plot::Segment;

TEST(PageNamed, TakesTheNamedSizesAndBothUnits) {
  struct Case {
    const char* name;
    PageSize size;
  };
  const Case cases[] = {
      {"a4", {210, 297}},
      {"A4", {210, 297}},
      {"a4-landscape", {297, 210}},
      {"a3", {297, 420}},
      {"a3-landscape", {420, 297}},
      {"a5", {148, 210}},
      {"letter", {215.9, 279.4}},
      {"Letter-Landscape", {279.4, 215.9}},
      {"100x50mm", {100, 50}},
      {"50x100mm", {50, 100}},
      {"8.5x11in", {215.9, 279.4}},
      {".5x2.25in", {12.7, 57.15}},
      {"12.5X3mm", {12.5, 3}},
      // The largest side taken, a roll plotter's 10 m, in both units.
      {"10000x10000mm", {10000, 10000}},
      {"393.7x1in", {9999.98, 25.4}},
  };
  for (const Case& c : cases) {
    const std::optional<PageSize> size = page_named(c.name);
    ASSERT_TRUE(size) << c.name;
    EXPECT_NEAR(size->width, c.size.width, 1e-9) << c.name;
    EXPECT_NEAR(size->height, c.size.height, 1e-9) << c.name;
  }
}

TEST(PageNamed, RefusesEverythingElse) {
  for (const char* name : {"",
                           "a6",
                           "a4-",
                           "a4landscape",
                           "-landscape",
                           "a4-landscape-landscape",
                           "a4-portrait",
                           "x10mm",
                           "10xmm",
                           "10x10",
                           "10x10cm",
                           "0x10mm",
                           "10x0in",
                           "-5x10mm",
                           "+5x10mm",
                           "1e3x10mm",
                           "1.2.3x4mm",
                           "10x10x10mm",
                           "10 x 10mm",
                           "10x10mm-landscape",
                           "99999x10mm",
                           "10000.5x10mm",
                           "10x10000.5mm",
                           "394x1in",
                           "nanxnanmm",
                           "inf x1mm",
                           "mm",
                           "in"}) {
    EXPECT_FALSE(page_named(name)) << '"' << name << '"';
  }
}

std::vector<Segment> box(double left, double top, double right, double bottom) {
  return {{{left, top}, {right, top}, 1},
          {{right, top}, {right, bottom}, 1},
          {{right, bottom}, {left, bottom}, 1}};
}

TEST(FitToPage, TheBoxInTheMonitorsShapeAsLargeAsTheMarginsAllowCentred) {
  struct Case {
    const char* what;
    std::vector<Segment> segments;
    PixelShape shape;
    PageSize page;
    double margin;
    // Where the box's top-left and bottom-right corners land.
    double left, top, right, bottom;
  };
  const Case cases[] = {
      // 100 x 50 pixels, each twice as high as wide: a square, limited by the page's width.
      {"square on portrait", box(20, 30, 120, 80), {1, 2}, {210, 297}, 10, 10, 53.5, 200, 243.5},
      // The same on landscape: limited by the height.
      {"square on landscape", box(20, 30, 120, 80), {1, 2}, {297, 210}, 10, 53.5, 10, 243.5, 200},
      // Square pixels, 4:1, no margin.
      {"wide, no margin", box(0, 0, 400, 100), {1, 1}, {100, 100}, 0, 0, 37.5, 100, 62.5},
      // A vertical line: only its height counts.
      {"no width", {{{5, 0}, {5, 10}, 1}}, {1, 1}, {100, 50}, 5, 50, 5, 50, 45},
      // A horizontal line: only its width.
      {"no height", {{{0, 7}, {10, 7}, 1}}, {1, 1}, {100, 50}, 5, 5, 25, 95, 25},
      // A single dot sits in the middle.
      {"one point", {{{3, 4}, {3, 4}, 1}}, {1, 1}, {100, 50}, 5, 50, 25, 50, 25},
  };
  for (const Case& c : cases) {
    const std::optional<PageFit> fit = fit_to_page(c.segments, c.shape, c.page, c.margin);
    ASSERT_TRUE(fit) << c.what;
    double left = c.segments[0].a.x, top = c.segments[0].a.y, right = left, bottom = top;
    for (const Segment& s : c.segments) {
      for (const Point p : {s.a, s.b}) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
      }
    }
    EXPECT_NEAR(fit->at({left, top}).x, c.left, 1e-9) << c.what;
    EXPECT_NEAR(fit->at({left, top}).y, c.top, 1e-9) << c.what;
    EXPECT_NEAR(fit->at({right, bottom}).x, c.right, 1e-9) << c.what;
    EXPECT_NEAR(fit->at({right, bottom}).y, c.bottom, 1e-9) << c.what;
    // The pixel's shape kept.
    EXPECT_NEAR(fit->sx / fit->sy, c.shape.width / c.shape.height, 1e-12) << c.what;
  }
}

TEST(FitToPage, MarginsThatLeaveNoRoomAreRefused) {
  const std::vector<Segment> s = box(0, 0, 10, 10);
  EXPECT_FALSE(fit_to_page(s, {1, 1}, {210, 297}, 105));
  EXPECT_FALSE(fit_to_page(s, {1, 1}, {297, 210}, 105));
  EXPECT_FALSE(fit_to_page(s, {1, 1}, {210, 297}, -1));
  EXPECT_TRUE(fit_to_page(s, {1, 1}, {210, 297}, 104.9));
  EXPECT_TRUE(fit_to_page({}, {1, 1}, {210, 297}, 10));
}

}  // namespace
