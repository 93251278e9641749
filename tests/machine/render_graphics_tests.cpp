#include <gtest/gtest.h>

#include <cstdint>

#include "machine/colour_memory.h"
#include "machine/ega.h"
#include "machine/hercules.h"
#include "machine/regs.h"
#include "machine/render_graphics.h"
#include "tests/rgb_image.h"

namespace {

using namespace zel::machine;
using zel_test::Image;
using zel_test::render_cga_high;
using zel_test::render_cga_low;
using zel_test::render_ega;
using zel_test::render_hercules;

// Pixel (x, y) of the EGA page at byte offset page_start takes colour, plane by plane.
void set_ega_pixel(Ega& ega, uint16_t page_start, int x, int y, int colour) {
  const uint16_t address = static_cast<uint16_t>(page_start + y * 80 + x / 8);
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  for (int p = 0; p < 4; ++p) {
    ega.out_word(0x3C4, static_cast<uint16_t>((1 << p) << 8 | 0x02));
    const uint8_t old = ega.plane_byte(p, address);
    ega.write(address, static_cast<uint8_t>(colour >> p & 1 ? old | bit : old & ~bit));
  }
  ega.out_word(0x3C4, 0x0F02);
}

TEST(RenderGraphics, EgaShowsThePageAskedForInTheSixteenColours) {
  Ega ega;
  for (int colour = 0; colour < 16; ++colour) set_ega_pixel(ega, 0x8000, 300 + colour, 349, colour);
  set_ega_pixel(ega, 0x8000, 639, 0, 12);
  set_ega_pixel(ega, 0x0000, 0, 0, 15);
  Image image;
  render_ega(ega, 1, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 350);
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(image.at(300 + colour, 349), expected[colour]) << "colour " << colour;
  }
  EXPECT_EQ(image.at(639, 0), 0xFF5555u);
  EXPECT_EQ(image.at(0, 0), 0x000000u);
  EXPECT_EQ(image.at(299, 349), 0x000000u);
  render_ega(ega, 0, image);
  EXPECT_EQ(image.at(0, 0), 0xFFFFFFu);
  EXPECT_EQ(image.at(639, 0), 0x000000u);
}

TEST(RenderGraphics, CgaHighResolutionReadsBothBanks) {
  ColourMemory memory;
  memory.bytes[0] = 0x80;                 // row 0, pixel 0
  memory.bytes[0x2000] = 0x01;            // row 1, pixel 7
  memory.bytes[80 + 79] = 0x01;           // row 2, pixel 639
  memory.bytes[0x2000 + 99 * 80] = 0xC0;  // row 199, pixels 0 and 1
  Image image;
  render_cga_high(memory, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(image.at(0, 0), 0xFFFFFFu);
  EXPECT_EQ(image.at(1, 0), 0x000000u);
  EXPECT_EQ(image.at(7, 1), 0xFFFFFFu);
  EXPECT_EQ(image.at(0, 1), 0x000000u);
  EXPECT_EQ(image.at(639, 2), 0xFFFFFFu);
  EXPECT_EQ(image.at(1, 199), 0xFFFFFFu);
  EXPECT_EQ(image.at(2, 199), 0x000000u);
}

TEST(RenderGraphics, CgaLowResolutionUsesItsFourColours) {
  ColourMemory memory;
  memory.bytes[0] = 0x1B;                      // row 0: colours 0, 1, 2, 3
  memory.bytes[0x2000 + 99 * 80 + 79] = 0x03;  // row 199, pixel 319: colour 3
  Image image;
  render_cga_low(memory, image);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(image.at(0, 0), 0x000000u);
  EXPECT_EQ(image.at(1, 0), 0x55FFFFu);
  EXPECT_EQ(image.at(2, 0), 0xFF55FFu);
  EXPECT_EQ(image.at(3, 0), 0xFFFFFFu);
  EXPECT_EQ(image.at(319, 199), 0xFFFFFFu);
  EXPECT_EQ(image.at(318, 199), 0x000000u);
}

TEST(RenderGraphics, HerculesShowsTheDisplayPage) {
  HerculesExtension herc;
  Regs r;
  const auto call = [&](uint8_t ah, uint8_t al, uint16_t di = 0, uint16_t bp = 0) {
    r.ah = ah;
    r.al = al;
    r.di = di;
    r.bp = bp;
    herc.call(r);
  };
  call(0x40, 0);
  call(0x43, 1);
  call(0x48, 0, 719, 0);
  call(0x49, 0, 719, 347);
  Image image;
  render_hercules(herc, image);
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 348);
  EXPECT_EQ(image.at(719, 0), 0x000000u);
  call(0x45, 1);
  render_hercules(herc, image);
  EXPECT_EQ(image.at(719, 0), 0xFFFFFFu);
  EXPECT_EQ(image.at(719, 347), 0xFFFFFFu);
  EXPECT_EQ(image.at(718, 100), 0x000000u);
}

}  // namespace
