#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "machine/hercules.h"
#include "machine/regs.h"
#include "tests/test_machine.h"

namespace {

using namespace zel::machine;

void call(HerculesExtension& herc, uint8_t ah, uint8_t al = 0, int di = 0, int bp = 0) {
  Regs r;
  r.ah = ah;
  r.al = al;
  r.di = static_cast<uint16_t>(di);
  r.bp = static_cast<uint16_t>(bp);
  herc.call(r);
}

TEST(HerculesExtension, GraphicsOnStartsBlankOnPageZeroAtTheOrigin) {
  HerculesExtension herc;
  call(herc, 0x40);
  call(herc, 0x43, 1);
  call(herc, 0x45, 1);
  call(herc, 0x48, 0, 100, 100);
  call(herc, 0x49, 0, 200, 120);
  call(herc, 0x41);
  EXPECT_FALSE(herc.graphics_on());
  call(herc, 0x40);
  EXPECT_TRUE(herc.graphics_on());
  EXPECT_EQ(herc.display_page(), 0);
  EXPECT_EQ(herc.drawing_page(), 0);
  EXPECT_EQ(zel_test::lit_pixels(herc, 1), 0);
  call(herc, 0x49, 0, 3, 0);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 4);
  for (int x = 0; x <= 3; ++x) EXPECT_TRUE(herc.pixel(0, x, 0)) << x;
}

TEST(HerculesExtension, LineSetsBothEndsAndOnePixelPerStep) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{10, 10, 10, 10}, {10, 10, 20, 10}, {20, 30, 10, 30},    {5, 5, 5, 40},
                        {5, 40, 5, 5},    {0, 0, 50, 20},   {50, 20, 0, 0},      {0, 347, 20, 300},
                        {3, 1, 9, 70},    {719, 0, 0, 347}, {100, 100, 130, 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    HerculesExtension herc;
    call(herc, 0x40);
    call(herc, 0x48, 0, c.x1, c.y1);
    call(herc, 0x49, 0, c.x2, c.y2);
    const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
    EXPECT_EQ(zel_test::lit_pixels(herc, 0), std::max(dx, dy) + 1);
    EXPECT_TRUE(herc.pixel(0, c.x1, c.y1));
    EXPECT_TRUE(herc.pixel(0, c.x2, c.y2));
    // One pixel in each column of an x-major line, each row of a y-major one.
    const bool x_major = dx >= dy;
    for (int i = 0; i <= std::max(dx, dy); ++i) {
      int lit = 0;
      for (int j = 0; j < (x_major ? HerculesExtension::kHeight : HerculesExtension::kWidth); ++j) {
        const int base = x_major ? std::min(c.x1, c.x2) : std::min(c.y1, c.y2);
        lit += x_major ? herc.pixel(0, base + i, j) : herc.pixel(0, j, base + i);
      }
      EXPECT_EQ(lit, 1) << "step " << i;
    }
  }
}

TEST(HerculesExtension, LinesContinueFromTheCurrentPoint) {
  HerculesExtension herc;
  call(herc, 0x40);
  call(herc, 0x48, 0, 10, 10);
  call(herc, 0x49, 0, 12, 10);
  call(herc, 0x49, 0, 12, 12);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 5);
  EXPECT_TRUE(herc.pixel(0, 12, 12));
  // A move draws nothing.
  call(herc, 0x48, 0, 300, 300);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 5);
}

TEST(HerculesExtension, PagesAreChosenAndClearedApart) {
  HerculesExtension herc;
  call(herc, 0x40);
  call(herc, 0x48, 0, 0, 0);
  call(herc, 0x49, 0, 9, 0);
  call(herc, 0x43, 1);
  call(herc, 0x48, 0, 0, 5);
  call(herc, 0x49, 0, 0, 9);
  EXPECT_EQ(herc.drawing_page(), 1);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 10);
  EXPECT_EQ(zel_test::lit_pixels(herc, 1), 5);
  call(herc, 0x42);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 10);
  EXPECT_EQ(zel_test::lit_pixels(herc, 1), 0);
  call(herc, 0x45, 1);
  EXPECT_EQ(herc.display_page(), 1);
  // A page number other than 0 or 1 is ignored.
  call(herc, 0x45, 2);
  call(herc, 0x43, 7);
  EXPECT_EQ(herc.display_page(), 1);
  EXPECT_EQ(herc.drawing_page(), 1);
}

TEST(HerculesExtension, PixelsOffThePageAreDropped) {
  HerculesExtension herc;
  call(herc, 0x40);
  // Past the right edge: columns 715 to 719 only, nothing wraps onto the next row.
  call(herc, 0x48, 0, 715, 5);
  call(herc, 0x49, 0, 725, 5);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 5);
  EXPECT_TRUE(herc.pixel(0, 719, 5));
  EXPECT_FALSE(herc.pixel(0, 0, 6));
  // The column just past the edge, top to bottom: nothing.
  call(herc, 0x48, 0, 720, 0);
  call(herc, 0x49, 0, 720, 347);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 5);
  // From above the top-left corner: the part inside is the line's own.
  call(herc, 0x48, 0, -5, -5);
  call(herc, 0x49, 0, 5, 5);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 11);
  for (int i = 0; i <= 5; ++i) EXPECT_TRUE(herc.pixel(0, i, i)) << i;
  // Past the bottom.
  call(herc, 0x48, 0, 30, 340);
  call(herc, 0x49, 0, 30, 400);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 19);
  // The current point may lie outside: the next line starts there.
  call(herc, 0x49, 0, 30, 345);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 19);
  // Corner to corner of the 16-bit range: the diagonal through the page, and nothing else.
  call(herc, 0x42);
  call(herc, 0x48, 0, -32768, -32768);
  call(herc, 0x49, 0, 32767, 32767);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), HerculesExtension::kHeight);
  for (int i = 0; i < HerculesExtension::kHeight; ++i) EXPECT_TRUE(herc.pixel(0, i, i)) << i;
}

TEST(HerculesExtension, OtherFunctionsDoNothing) {
  HerculesExtension herc;
  call(herc, 0x40);
  call(herc, 0x48, 0, 50, 50);
  for (const uint8_t ah : {0x44, 0x46, 0x47}) call(herc, ah, 1, 7, 7);
  EXPECT_EQ(herc.display_page(), 0);
  EXPECT_EQ(herc.drawing_page(), 0);
  EXPECT_EQ(zel_test::lit_pixels(herc, 0), 0);
  call(herc, 0x49, 0, 50, 51);
  EXPECT_TRUE(herc.pixel(0, 50, 50));
  EXPECT_FALSE(herc.pixel(0, 7, 7));
}

}  // namespace
