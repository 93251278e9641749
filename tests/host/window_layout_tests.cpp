#include "host/window/window_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace zel::host;

using window::Point;
using window::Rect;
using window::Size;

TEST(InitialSize, PrefersNineSixtyBySevenTwentyAndShrinksToFit) {
  struct Case {
    Size usable;
    Size expected;
  };
  const Case cases[] = {
      {{1920, 1080}, {960, 720}}, {{0, 0}, {960, 720}},     {{1366, 738}, {885, 664}},
      {{800, 600}, {720, 540}},   {{200, 100}, {320, 240}},
  };
  for (const Case& c : cases) {
    const Size s = window::initial_size(c.usable);
    EXPECT_EQ(s.w, c.expected.w) << c.usable.w << "x" << c.usable.h;
    EXPECT_EQ(s.h, c.expected.h) << c.usable.w << "x" << c.usable.h;
  }
}

TEST(ToUnits, MapsThePictureOntoTheDriverGrid) {
  const Rect picture{160, 0, 960, 720};
  struct Case {
    Point window;
    Point units;
  };
  const Case cases[] = {
      {{160, 0}, {0, 0}},        {{1119, 719}, {639, 199}},
      {{640, 360}, {320, 100}},  {{161, 3}, {0, 0}},
      {{162, 4}, {1, 1}},        {{0, -50}, {0, 0}},  // on the left border and above the window
      {{1279, 900}, {639, 199}},                      // on the right border and below
  };
  for (const Case& c : cases) {
    const Point u = window::to_units(picture, c.window);
    EXPECT_EQ(u.x, c.units.x) << c.window.x << "," << c.window.y;
    EXPECT_EQ(u.y, c.units.y) << c.window.x << "," << c.window.y;
  }
}

TEST(CellCentre, MapsBackToTheSameCellAtAnySize) {
  const Rect pictures[] = {{0, 0, 960, 720}, {37, 11, 320, 240}, {0, 100, 2560, 1920}};
  const Point cells[] = {{168, 160}, {128, 128}, {0, 0}, {632, 192}, {639, 199}};
  for (const Rect& picture : pictures) {
    for (const Point& units : cells) {
      const Point u = window::to_units(picture, window::cell_centre(picture, units));
      EXPECT_EQ(u.x / 8, units.x / 8) << picture.w << " wide, unit " << units.x;
      EXPECT_EQ(u.y / 8, units.y / 8) << picture.h << " high, unit " << units.y;
    }
  }
}

TEST(SnapshotName, IsDateAndTimeWithLeadingZeros) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  EXPECT_EQ(window::snapshot_name(t), "zel-20260105-070309.png");
}

}  // namespace
