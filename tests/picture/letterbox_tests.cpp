#include "picture/letterbox.h"

#include <gtest/gtest.h>

namespace {

using zel::picture::letterbox;
using zel::picture::Rect;
using zel::picture::Size;

TEST(Letterbox, KeepsFourByThreeCentred) {
  struct Case {
    Size area;
    Rect expected;
  };
  const Case cases[] = {
      {{960, 720}, {0, 0, 960, 720}},
      {{1280, 720}, {160, 0, 960, 720}},
      {{800, 1000}, {0, 200, 800, 600}},
      {{641, 480}, {0, 0, 640, 480}},
      {{3, 1}, {1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const Rect r = letterbox(c.area);
    EXPECT_EQ(r.x, c.expected.x) << c.area.w << "x" << c.area.h;
    EXPECT_EQ(r.y, c.expected.y) << c.area.w << "x" << c.area.h;
    EXPECT_EQ(r.w, c.expected.w) << c.area.w << "x" << c.area.h;
    EXPECT_EQ(r.h, c.expected.h) << c.area.w << "x" << c.area.h;
  }
}

TEST(Letterbox, EmptyAreaGivesEmptyPicture) {
  const Rect r = letterbox({0, 500});
  EXPECT_EQ(r.w, 0);
  EXPECT_EQ(r.h, 0);
}

// In floating point the fit is exact, as a vector picture needs it: no side rounded.
TEST(Letterbox, ExactFitInFloatingPoint) {
  struct Case {
    double w, h;
    double x, y, fit_w, fit_h;
  };
  const Case cases[] = {
      {1000, 1000, 0, 125, 1000, 750},
      {1000, 700, 100.0 / 3, 0, 2800.0 / 3, 700},
      {641, 480, 0.5, 0, 640, 480},
  };
  for (const Case& c : cases) {
    const auto fit = zel::picture::four_three_fit(c.w, c.h);
    EXPECT_DOUBLE_EQ(fit.x, c.x) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(fit.y, c.y) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(fit.w, c.fit_w) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(fit.h, c.fit_h) << c.w << "x" << c.h;
  }
}

}  // namespace
