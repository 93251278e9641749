#include "picture/crop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace {

using zel::picture::crop_region;
using zel::picture::drawn_box;
using zel::picture::IndexedImage;
using zel::picture::kCropMargin;
using zel::picture::native_crop;
using zel::picture::Rect;
using zel::picture::Region;
using zel::picture::region_picture;
using zel::picture::Size;

const std::vector<uint32_t> kFour = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(Crop, DrawnBoxHoldsEveryLitPixel) {
  struct Case {
    std::vector<std::pair<int, int>> lit;
    std::optional<Rect> box;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{{5, 3}}, Rect{5, 3, 1, 1}},
      {{{0, 7}, {9, 0}}, Rect{0, 0, 10, 8}},
      {{{2, 2}, {4, 6}, {3, 1}}, Rect{2, 1, 3, 6}},
  };
  for (const Case& c : cases) {
    IndexedImage native(10, 8, kFour);
    for (const auto& [x, y] : c.lit) native.set(x, y, 2);
    const std::optional<Rect> box = drawn_box(native);
    ASSERT_EQ(box.has_value(), c.box.has_value());
    if (box) {
      EXPECT_TRUE(*box == *c.box) << box->x << "," << box->y << " " << box->w << "x" << box->h;
    }
  }
}

// Where the box lands in the picture, in output pixels, for a region.
struct Placed {
  double left, top, right, bottom;
};
Placed placed(Rect box, Region r, Size picture) {
  const double sx = picture.w / r.w;
  const double sy = picture.h / r.h;
  return {(box.x - r.x) * sx, (box.y - r.y) * sy, (box.x + box.w - r.x) * sx,
          (box.y + box.h - r.y) * sy};
}

// The box fills the picture but for the margin in one direction and at least the margin in the
// other, centred, and a native pixel keeps the shape it has on a 4:3 monitor.
TEST(Crop, RegionCentresTheBoxWithTheMarginAndThePixelShape) {
  struct Case {
    Size native;
    Rect box;
    Size picture;
  };
  const Case cases[] = {
      {{640, 350}, {100, 50, 200, 100}, {1280, 960}}, {{640, 350}, {300, 0, 20, 350}, {256, 256}},
      {{320, 200}, {0, 0, 320, 200}, {1280, 960}},    {{720, 348}, {10, 300, 700, 30}, {128, 128}},
      {{640, 200}, {320, 100, 1, 1}, {640, 480}},
  };
  for (const Case& c : cases) {
    const Region r = crop_region(c.box, c.native, c.picture);
    const Placed p = placed(c.box, r, c.picture);
    const double mx = kCropMargin * c.picture.w;
    const double my = kCropMargin * c.picture.h;
    EXPECT_NEAR(p.left, c.picture.w - p.right, 1e-6);
    EXPECT_NEAR(p.top, c.picture.h - p.bottom, 1e-6);
    EXPECT_GE(p.left, mx - 1e-6);
    EXPECT_GE(p.top, my - 1e-6);
    EXPECT_TRUE(std::fabs(p.left - mx) < 1e-6 || std::fabs(p.top - my) < 1e-6)
        << "margins " << p.left << ", " << p.top;
    // Output pixels per native pixel, across and down, as the monitor shows a native pixel.
    const double across = c.picture.w / r.w;
    const double down = c.picture.h / r.h;
    EXPECT_NEAR(across / down, (4.0 / c.native.w) / (3.0 / c.native.h), 1e-9);
  }
}

// Enlarged, each output pixel is the native pixel under its centre.
TEST(Crop, AnEnlargedRegionTakesThePixelUnderEachCentre) {
  IndexedImage native(8, 6, kFour);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) native.set(x, y, static_cast<uint8_t>((x * 3 + y) % 4));
  }
  const IndexedImage out = region_picture(native, {2, 1, 4, 3}, {16, 12});
  ASSERT_EQ(out.width, 16);
  ASSERT_EQ(out.height, 12);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(out.at(x, y), native.at(2 + x / 4, 1 + y / 4));
  }
}

// Past the display's edges the picture is background.
TEST(Crop, OutsideTheDisplayIsBackground) {
  IndexedImage native(4, 4, kFour);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) native.set(x, y, 3);
  }
  const IndexedImage out = region_picture(native, {-4, -4, 12, 12}, {12, 12});
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 4 && x < 8 && y >= 4 && y < 8;
      ASSERT_EQ(out.at(x, y), inside ? 3 : 0) << x << "," << y;
    }
  }
}

// Made smaller, a line one native pixel wide stays whole: every output row the line crosses has a
// lit pixel next to the previous row's, and only the native colours appear.
TEST(Crop, ASmallPictureKeepsThinLinesWhole) {
  IndexedImage native(640, 350, kFour);
  for (int y = 0; y < 350; ++y) {
    native.set(100 + y, y, 1);
    native.set(630 - y / 4, y, 2);
  }
  const IndexedImage out = region_picture(native, {0, 0, 640, 350}, {128, 96});
  std::set<int> colours;
  for (const uint8_t colour : {1, 2}) {
    int previous = -1;
    for (int y = 0; y < out.height; ++y) {
      int found = -1;
      for (int x = 0; x < out.width; ++x) {
        colours.insert(out.at(x, y));
        if (out.at(x, y) == colour &&
            (found < 0 || std::abs(x - previous) < std::abs(found - previous))) {
          found = x;
        }
      }
      ASSERT_GE(found, 0) << "colour " << int(colour) << " missing from row " << y;
      if (previous >= 0) {
        EXPECT_LE(std::abs(found - previous), 1) << "row " << y;
      }
      previous = found;
    }
  }
  EXPECT_EQ(colours, (std::set<int>{0, 1, 2}));
}

TEST(Crop, NativeCropIsTheBoxInItsOwnPixelsWithTheMargin) {
  IndexedImage native(640, 200, kFour);
  for (int x = 200; x < 300; ++x) native.set(x, 60, 1);
  for (int y = 60; y < 110; ++y) native.set(250, y, 3);
  const Rect box = *drawn_box(native);
  const IndexedImage out = native_crop(native, box);
  EXPECT_EQ(out.width, 109);  // 100 / 0.92, rounded up
  EXPECT_EQ(out.height, 55);  // 50 / 0.92, rounded up
  EXPECT_EQ(out.palette, kFour);
  const int x0 = (out.width - box.w) / 2;
  const int y0 = (out.height - box.h) / 2;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int nx = box.x - x0 + x;
      const int ny = box.y - y0 + y;
      ASSERT_EQ(out.at(x, y), native.at(nx, ny)) << x << "," << y;
    }
  }
  EXPECT_TRUE(*drawn_box(out) == (Rect{x0, y0, box.w, box.h}));
}

}  // namespace
