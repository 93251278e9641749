#include "picture/display_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using zel::picture::display_shape;
using zel::picture::IndexedImage;
using zel::picture::pixel_aspect;
using zel::picture::Size;

const std::vector<uint32_t> kFour = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

// The adapters' native sizes.
struct Adapter {
  const char* name;
  Size native;
  unsigned aspect_x, aspect_y;
};
constexpr Adapter kAdapters[] = {
    {"ega", {640, 350}, 48, 35},
    {"cga-high", {640, 200}, 12, 5},
    {"cga-low", {320, 200}, 6, 5},
    {"hercules", {720, 348}, 45, 29},
};

TEST(DisplayShape, EachNativePixelBecomesABlockOfItsColour) {
  IndexedImage native(4, 3, kFour);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) native.set(x, y, static_cast<uint8_t>((x + y) % 4));
  }
  const IndexedImage out = display_shape(native, {8, 6});
  ASSERT_EQ(out.width, 8);
  ASSERT_EQ(out.height, 6);
  EXPECT_EQ(out.palette, kFour);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(out.at(x, y), native.at(x / 2, y / 2)) << x << "," << y;
    }
  }
}

// Each output pixel at a 4:3 size is the native pixel under its centre, in every adapter: the
// doubling taken for 640 native columns in 1280 agrees with the rule as much as the other sizes.
TEST(DisplayShape, EachPixelIsTheNativeOneUnderItsCentre) {
  const std::vector<uint32_t> sixteen(16, 0);
  for (const Adapter& a : kAdapters) {
    IndexedImage native(a.native.w, a.native.h, sixteen);
    for (int y = 0; y < a.native.h; ++y) {
      for (int x = 0; x < a.native.w; ++x)
        native.set(x, y, static_cast<uint8_t>((x * 7 + y * 13 + x * y) % 16));
    }
    for (const Size size : {Size{1280, 960}, Size{640, 480}, Size{1024, 768}}) {
      const IndexedImage out = display_shape(native, size);
      for (int y = 0; y < size.h; ++y) {
        const int sy = std::min(a.native.h - 1, (2 * y + 1) * a.native.h / (2 * size.h));
        for (int x = 0; x < size.w; ++x) {
          const int sx = std::min(a.native.w - 1, (2 * x + 1) * a.native.w / (2 * size.w));
          ASSERT_EQ(out.at(x, y), native.at(sx, sy))
              << a.name << " " << size.w << ": " << x << "," << y;
        }
      }
    }
  }
}

// Lines one native pixel wide, across and down, stay unbroken at a size smaller than the native
// one in neither direction; every output colour is one of the native picture's.
// Known points of the 1280x960 picture of each adapter: which native row and column an output row
// and column show, the pixel under the output pixel's centre (worked out by hand, e.g. EGA's row
// 5: its centre 5.5 x 350 / 960 = 2.005 lies in native row 2, where sampling at the row's top
// edge would give row 1).
TEST(DisplayShape, RowsAndColumnsAtKnownPoints) {
  struct Point {
    int out, native;
  };
  struct Case {
    Size native;
    std::vector<Point> rows, columns;
  };
  const Case cases[] = {
      {{640, 350},
       {{0, 0}, {5, 2}, {8, 3}, {480, 175}, {959, 349}},
       {{0, 0}, {1, 0}, {2, 1}, {1279, 639}}},
      {{640, 200}, {{0, 0}, {4, 0}, {5, 1}, {14, 3}, {959, 199}}, {{1, 0}, {2, 1}, {1279, 639}}},
      {{320, 200}, {{4, 0}, {14, 3}, {959, 199}}, {{3, 0}, {4, 1}, {1279, 319}}},
      {{720, 348}, {{5, 1}, {8, 3}, {480, 174}, {959, 347}}, {{1, 0}, {2, 1}, {5, 3}, {1279, 719}}},
  };
  const std::vector<uint32_t> palette(256, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.native.w << "x" << c.native.h);
    IndexedImage by_row(c.native.w, c.native.h, palette),
        by_column(c.native.w, c.native.h, palette);
    for (int y = 0; y < c.native.h; ++y) {
      for (int x = 0; x < c.native.w; ++x) {
        by_row.set(x, y, static_cast<uint8_t>(y % 251));
        by_column.set(x, y, static_cast<uint8_t>(x % 251));
      }
    }
    const IndexedImage rows = display_shape(by_row, {1280, 960});
    const IndexedImage columns = display_shape(by_column, {1280, 960});
    for (const Point& p : c.rows) {
      EXPECT_EQ(rows.at(640, p.out), p.native % 251) << "output row " << p.out;
    }
    for (const Point& p : c.columns) {
      EXPECT_EQ(columns.at(p.out, 480), p.native % 251) << "output column " << p.out;
    }
  }
}

TEST(DisplayShape, OnePixelLinesStayVisible) {
  for (const Adapter& a : kAdapters) {
    IndexedImage native(a.native.w, a.native.h, kFour);
    for (int x = 0; x < a.native.w; ++x) native.set(x, 101, 3);
    for (int y = 0; y < a.native.h; ++y) native.set(301, y, 2);
    const IndexedImage out = display_shape(native, {1280, 960});
    int full_rows = 0;
    for (int y = 0; y < out.height; ++y) {
      const uint8_t* row = out.row(y);
      if (std::count(row, row + out.width, 3) + std::count(row, row + out.width, 2) == out.width)
        ++full_rows;
    }
    int full_columns = 0;
    for (int x = 0; x < out.width; ++x) {
      int lit = 0;
      for (int y = 0; y < out.height; ++y) lit += out.at(x, y) == 2 || out.at(x, y) == 3;
      if (lit == out.height) ++full_columns;
    }
    EXPECT_GE(full_rows, 1) << a.name;
    EXPECT_GE(full_columns, 1) << a.name;
    const std::set<uint8_t> colours(out.pixels.begin(), out.pixels.end());
    EXPECT_EQ(colours, (std::set<uint8_t>{0, 2, 3})) << a.name;
  }
}

TEST(DisplayShape, OtherShapesAreLetterboxedInBlack) {
  struct Case {
    Size size;
    int x, y, w, h;
  };
  const Case cases[] = {
      {{1600, 960}, 160, 0, 1280, 960},
      {{640, 720}, 0, 120, 640, 480},
      {{1280, 960}, 0, 0, 1280, 960},
      // A picture a pixel wide or high keeps one row or column of the picture, never none.
      {{1, 3}, 0, 1, 1, 1},
      {{3, 1}, 1, 0, 1, 1},
      {{1, 1}, 0, 0, 1, 1},
      {{2, 8}, 0, 3, 2, 1},
  };
  IndexedImage native(640, 350, kFour);
  std::fill(native.pixels.begin(), native.pixels.end(), 1);
  for (const Case& c : cases) {
    const IndexedImage out = display_shape(native, c.size);
    ASSERT_EQ(out.width, c.size.w);
    ASSERT_EQ(out.height, c.size.h);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        ASSERT_EQ(out.at(x, y), inside ? 1 : 0)
            << c.size.w << "x" << c.size.h << " at " << x << "," << y;
      }
    }
  }
}

// A circle on the monitor is an ellipse in the adapter's pixels; in the 4:3 picture it is round.
TEST(DisplayShape, ACircleOnTheMonitorIsRoundInEveryAdapter) {
  for (const Adapter& a : kAdapters) {
    IndexedImage native(a.native.w, a.native.h, kFour);
    // Radius 0.4 of the screen's height: 3 units down hold h pixels, 4 across hold w.
    const double ry = 0.4 * a.native.h;
    const double rx = ry * 3.0 / 4.0 * a.native.w / a.native.h;
    for (int step = 0; step < 4000; ++step) {
      const double t = step * 2 * M_PI / 4000;
      native.set(static_cast<int>(a.native.w / 2 + rx * std::cos(t)),
                 static_cast<int>(a.native.h / 2 + ry * std::sin(t)), 3);
    }
    const IndexedImage out = display_shape(native, {1280, 960});
    int left = out.width, right = -1, top = out.height, bottom = -1;
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        if (out.at(x, y) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    const double across = right - left + 1;
    const double down = bottom - top + 1;
    EXPECT_NEAR(across / down, 1.0, 0.02) << a.name;
    EXPECT_NEAR(down, 0.8 * 960, 0.8 * 960 * 0.02) << a.name;
  }
}

TEST(PixelAspect, ThePixelShapeOfEachAdapter) {
  for (const Adapter& a : kAdapters) {
    const auto aspect = pixel_aspect(a.native);
    EXPECT_EQ(aspect.x, a.aspect_x) << a.name;
    EXPECT_EQ(aspect.y, a.aspect_y) << a.name;
  }
  // A 4:3 size has square pixels.
  EXPECT_EQ(pixel_aspect({1280, 960}).x, 1u);
  EXPECT_EQ(pixel_aspect({1280, 960}).y, 1u);
}

}  // namespace
