#include "machine/renderer.h"

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "machine/palette.h"
#include "tests/rgb_image.h"
#include "tests/test_machine.h"

namespace {

using namespace zel::machine;
using zel_test::Image;
using zel_test::render_display;

using zel_test::test_fonts;

void put_cell(Machine& m, int row, int column, uint8_t code, uint8_t attribute) {
  m.colour.bytes[(row * 80 + column) * 2] = code;
  m.colour.bytes[(row * 80 + column) * 2 + 1] = attribute;
}

void set_mode(Machine& m, uint8_t mode) {
  zel_test::bios_call(m, 0x00, mode);
}

// Every pixel of the cell against the 8x14 glyph in the two colours.
void expect_cell(const Image& image, const Machine& m, int row, int column, uint8_t code,
                 uint32_t fg, uint32_t bg) {
  const uint8_t* glyph = m.fonts.text.glyph(code);
  for (int line = 0; line < 14; ++line) {
    for (int x = 0; x < 8; ++x) {
      const uint32_t expected = (glyph[line] << x & 0x80) ? fg : bg;
      ASSERT_EQ(image.at(column * 8 + x, row * 14 + line), expected)
          << "line " << line << " pixel " << x;
    }
  }
}

TEST(Renderer, TextCellsInTheirAttributeColours) {
  Machine m(test_fonts());
  set_mode(m, kTextMode);
  struct Case {
    int row, column;
    uint8_t code, attribute;
    uint32_t fg, bg;
  };
  const Case cases[] = {
      {0, 0, 'A', 0x07, kPalette[7], kPalette[0]},
      {12, 40, 254, 0x1E, kPalette[14], kPalette[1]},
      {24, 79, 9, 0xF4, kPalette[4], kPalette[7]},  // the blink bit is not a colour
      {3, 5, 219, 0x2A, kPalette[10], kPalette[2]},
  };
  for (const Case& c : cases) put_cell(m, c.row, c.column, c.code, c.attribute);
  const Image image = render_display(m);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 350);
  for (const Case& c : cases) expect_cell(image, m, c.row, c.column, c.code, c.fg, c.bg);
}

TEST(Renderer, PointerInvertsTheCellUnderItWhileShown) {
  Machine m(test_fonts());
  set_mode(m, kTextMode);
  put_cell(m, 16, 21, 'F', 0x07);
  put_cell(m, 16, 22, 'I', 0x07);
  m.mouse.move_to(8 * 21 + 7, 8 * 16 + 3);
  zel_test::mouse_call(m, 1);
  ASSERT_TRUE(m.mouse.pointer_visible());
  const Image shown = render_display(m, {.pointer = true});
  expect_cell(shown, m, 16, 21, 'F', kPalette[0], kPalette[7]);
  expect_cell(shown, m, 16, 22, 'I', kPalette[7], kPalette[0]);
  const Image snapshot = render_display(m);
  expect_cell(snapshot, m, 16, 21, 'F', kPalette[7], kPalette[0]);
  zel_test::mouse_call(m, 2);
  const Image hidden = render_display(m, {.pointer = true});
  expect_cell(hidden, m, 16, 21, 'F', kPalette[7], kPalette[0]);
}

TEST(Renderer, CursorUnderlinesTheLastTwoGlyphRows) {
  Machine m(test_fonts());
  set_mode(m, kTextMode);
  put_cell(m, 17, 26, ' ', 0x1E);
  Regs r;
  r.ah = 0x02;
  r.dh = 17;
  r.dl = 26;
  m.int10(r);
  const Image image = render_display(m, {.cursor = true});
  for (int line = 0; line < 14; ++line) {
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(image.at(26 * 8 + x, 17 * 14 + line), line >= 12 ? kPalette[14] : kPalette[1])
          << line;
    }
  }
  expect_cell(render_display(m), m, 17, 26, ' ', kPalette[14], kPalette[1]);
}

TEST(Renderer, EachModeAtItsOwnSize) {
  struct Case {
    uint8_t mode;
    bool hercules;
    int width, height;
  };
  const Case cases[] = {
      {kTextMode, false, 640, 350},   {kEgaMode, false, 640, 350}, {kCgaHighMode, false, 640, 200},
      {kCgaLowMode, false, 320, 200}, {kTextMode, true, 720, 348},
  };
  for (const Case& c : cases) {
    Machine m(test_fonts());
    set_mode(m, c.mode);
    if (c.hercules) zel_test::bios_call(m, 0x40);
    const Image image = render_display(m);
    EXPECT_EQ(image.width, c.width) << int{c.mode};
    EXPECT_EQ(image.height, c.height) << int{c.mode};
  }
}

TEST(Renderer, GraphicsTextShowsOnThePageShown) {
  Machine m(test_fonts());
  set_mode(m, kEgaMode);
  zel_test::bios_call(m, 0x05, 1);
  zel_test::bios_call(m, 0x0E, 219);
  const Image image = render_display(m, {.pointer = true, .cursor = true});
  EXPECT_EQ(image.at(0, 0), kPalette[15]);
  EXPECT_EQ(image.at(7, 13), kPalette[15]);
  EXPECT_EQ(image.at(8, 0), kPalette[0]);
}

}  // namespace
