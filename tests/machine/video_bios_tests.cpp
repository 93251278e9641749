#include "machine/video_bios.h"

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "tests/test_machine.h"

namespace {

using namespace zel::machine;

using zel_test::bios_call;
using zel_test::test_fonts;

void set_cursor_to(Machine& m, uint8_t page, uint8_t row, uint8_t column) {
  Regs r;
  r.ah = 0x02;
  r.bh = page;
  r.dh = row;
  r.dl = column;
  m.int10(r);
}

void scroll(Machine& m, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
            uint8_t right) {
  Regs r;
  r.ah = 0x06;
  r.al = lines;
  r.bh = attribute;
  r.ch = top;
  r.cl = left;
  r.dh = bottom;
  r.dl = right;
  m.int10(r);
}

void teletype_text(Machine& m, const char* text) {
  for (; *text != '\0'; ++text) bios_call(m, 0x0E, static_cast<uint8_t>(*text));
}

uint8_t cell_char(const Machine& m, int page, int row, int column) {
  return m.colour.bytes[page * kTextPageSize + (row * 80 + column) * 2];
}
uint8_t cell_attribute(const Machine& m, int page, int row, int column) {
  return m.colour.bytes[page * kTextPageSize + (row * 80 + column) * 2 + 1];
}

// Fills page 0 with a pattern that tells every cell apart: character from the row, attribute
// from the column.
void fill_pattern(Machine& m) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      m.colour.bytes[(row * 80 + column) * 2] = static_cast<uint8_t>('A' + row);
      m.colour.bytes[(row * 80 + column) * 2 + 1] = static_cast<uint8_t>(column);
    }
  }
}

TEST(VideoBios, TextModeSetBlanksEveryPageAndHomesTheCursors) {
  Machine m(test_fonts());
  m.colour.bytes.fill(0x55);
  set_cursor_to(m, 3, 7, 9);
  bios_call(m, 0x05, 2);
  bios_call(m, 0x00, kTextMode);
  for (int page = 0; page < 8; ++page) {
    EXPECT_EQ(cell_char(m, page, 0, 0), 0x20);
    EXPECT_EQ(cell_char(m, page, 24, 79), 0x20);
    EXPECT_EQ(cell_attribute(m, page, 24, 79), 0x07);
  }
  EXPECT_EQ(m.video.mode, kTextMode);
  EXPECT_EQ(m.video.active_page, 0);
  EXPECT_EQ(m.video.cursor[3].row, 0);
  EXPECT_EQ(m.video.cursor[3].column, 0);
}

TEST(VideoBios, GraphicsModeSetsClearTheirMemory) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kEgaMode);
  m.write_byte(kEgaPage0Segment, 100, 0xFF);
  m.write_byte(kEgaPage1Segment, 100, 0xFF);
  bios_call(m, 0x00, kEgaMode);
  for (int plane = 0; plane < 4; ++plane) {
    EXPECT_EQ(m.ega.plane_byte(plane, 100), 0);
    EXPECT_EQ(m.ega.plane_byte(plane, 0x8000 + 100), 0);
  }
  EXPECT_EQ(m.ega.map_mask(), 0x0F);
  EXPECT_EQ(m.video.mode, kEgaMode);

  for (const uint8_t mode : {kCgaHighMode, kCgaLowMode}) {
    m.colour.bytes.fill(0x55);
    bios_call(m, 0x00, mode);
    EXPECT_EQ(m.video.mode, mode);
    EXPECT_EQ(m.colour.bytes[0], 0);
    EXPECT_EQ(m.colour.bytes[0x3FFF], 0);
    EXPECT_EQ(m.colour.bytes[0x4000], 0x55) << "only the CGA's 16 KiB are cleared";
  }
}

TEST(VideoBios, UnknownModeChangesNothing) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kTextMode);
  m.colour.bytes[10] = 'x';
  set_cursor_to(m, 0, 4, 5);
  bios_call(m, 0x00, 0x13);
  EXPECT_EQ(m.video.mode, kTextMode);
  EXPECT_EQ(m.colour.bytes[10], 'x');
  EXPECT_EQ(m.video.cursor[0].row, 4);
}

TEST(VideoBios, CursorIsKeptPerPage) {
  Machine m(test_fonts());
  set_cursor_to(m, 0, 10, 0);
  set_cursor_to(m, 1, 3, 70);
  Regs r;
  r.ah = 0x03;
  r.bh = 1;
  m.int10(r);
  EXPECT_EQ(r.dh, 3);
  EXPECT_EQ(r.dl, 70);
  r.bh = 0;
  m.int10(r);
  EXPECT_EQ(r.dh, 10);
  EXPECT_EQ(r.dl, 0);
}

TEST(VideoBios, SelectPageKeepsToThePagesTheModeHas) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kEgaMode);
  bios_call(m, 0x05, 1);
  EXPECT_EQ(m.video.active_page, 1);
  bios_call(m, 0x05, 2);
  EXPECT_EQ(m.video.active_page, 1);
  bios_call(m, 0x00, kCgaHighMode);
  bios_call(m, 0x05, 1);
  EXPECT_EQ(m.video.active_page, 0);
}

TEST(VideoBios, ScrollWithZeroLinesBlanksTheWholeScreenAndLeavesTheCursor) {
  Machine m(test_fonts());
  fill_pattern(m);
  set_cursor_to(m, 0, 18, 36);
  scroll(m, 0, 0x07, 0, 0, 0x18, 0x4F);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(cell_char(m, 0, row, column), ' ');
      ASSERT_EQ(cell_attribute(m, 0, row, column), 0x07);
    }
  }
  EXPECT_EQ(m.video.cursor[0].row, 18);
  EXPECT_EQ(m.video.cursor[0].column, 36);
}

TEST(VideoBios, ScrollMovesOnlyTheWindow) {
  Machine m(test_fonts());
  fill_pattern(m);
  scroll(m, 2, 0x1F, 5, 10, 9, 19);
  EXPECT_EQ(cell_char(m, 0, 5, 10), 'A' + 7);
  EXPECT_EQ(cell_attribute(m, 0, 5, 10), 10);
  EXPECT_EQ(cell_char(m, 0, 7, 19), 'A' + 9);
  EXPECT_EQ(cell_char(m, 0, 8, 15), ' ');
  EXPECT_EQ(cell_attribute(m, 0, 9, 15), 0x1F);
  EXPECT_EQ(cell_char(m, 0, 5, 9), 'A' + 5) << "left of the window";
  EXPECT_EQ(cell_char(m, 0, 5, 20), 'A' + 5) << "right of the window";
  EXPECT_EQ(cell_char(m, 0, 10, 15), 'A' + 10) << "below the window";
  EXPECT_EQ(cell_char(m, 0, 4, 15), 'A' + 4) << "above the window";
}

TEST(VideoBios, TeletypeControlsAndGlyphsInTextMode) {
  struct Case {
    uint8_t code;
    uint8_t row, column;  // cursor after the code, starting from row 5, column 10
    bool written;
  };
  const Case cases[] = {
      {7, 5, 10, false}, {8, 5, 9, false},  {10, 6, 10, false},
      {13, 5, 0, false}, {9, 5, 11, true},  {254, 5, 11, true},
      {0, 5, 11, true},  {27, 5, 11, true}, {'A', 5, 11, true},
  };
  for (const Case& c : cases) {
    Machine m(test_fonts());
    bios_call(m, 0x00, kTextMode);
    set_cursor_to(m, 0, 5, 10);
    bios_call(m, 0x0E, c.code);
    EXPECT_EQ(m.video.cursor[0].row, c.row) << int{c.code};
    EXPECT_EQ(m.video.cursor[0].column, c.column) << int{c.code};
    EXPECT_EQ(cell_char(m, 0, 5, 10), c.written ? c.code : ' ') << int{c.code};
  }
}

TEST(VideoBios, TeletypeBackspaceStopsAtColumnZero) {
  Machine m(test_fonts());
  set_cursor_to(m, 0, 3, 0);
  bios_call(m, 0x0E, 8);
  EXPECT_EQ(m.video.cursor[0].row, 3);
  EXPECT_EQ(m.video.cursor[0].column, 0);
}

TEST(VideoBios, TeletypeWrapsAndScrollsAfterTheLastCell) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kTextMode);
  fill_pattern(m);
  set_cursor_to(m, 0, 23, 79);
  bios_call(m, 0x0E, 'x');
  EXPECT_EQ(m.video.cursor[0].row, 24);
  EXPECT_EQ(m.video.cursor[0].column, 0);
  EXPECT_EQ(cell_char(m, 0, 0, 0), 'A') << "no scroll before the last cell";
  set_cursor_to(m, 0, 24, 79);
  bios_call(m, 0x0E, 'y');
  EXPECT_EQ(m.video.cursor[0].row, 24);
  EXPECT_EQ(m.video.cursor[0].column, 0);
  EXPECT_EQ(cell_char(m, 0, 0, 0), 'B');
  EXPECT_EQ(cell_char(m, 0, 22, 79), 'x');
  EXPECT_EQ(cell_char(m, 0, 23, 79), 'y');
  EXPECT_EQ(cell_char(m, 0, 24, 0), ' ');
}

TEST(VideoBios, TeletypeLineFeedScrollsAtTheBottom) {
  Machine m(test_fonts());
  fill_pattern(m);
  set_cursor_to(m, 0, 24, 7);
  teletype_text(m, "\r\n");
  EXPECT_EQ(m.video.cursor[0].row, 24);
  EXPECT_EQ(m.video.cursor[0].column, 0);
  EXPECT_EQ(cell_char(m, 0, 0, 0), 'B');
}

TEST(VideoBios, TeletypeWritesOnTheActivePage) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kTextMode);
  bios_call(m, 0x05, 1);
  set_cursor_to(m, 1, 2, 3);
  bios_call(m, 0x0E, 'Q');
  EXPECT_EQ(cell_char(m, 1, 2, 3), 'Q');
  EXPECT_EQ(cell_char(m, 0, 2, 3), ' ');
  EXPECT_EQ(m.video.cursor[1].column, 4);
}

TEST(VideoBios, EgaTeletypeDrawsTheGlyphInColour15OnThePageShown) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kEgaMode);
  bios_call(m, 0x05, 1);
  // Leave the registers as a raster routine might have: one plane, OR, a partial bit mask.
  m.out_word(0x3C4, 0x0402);
  m.out_word(0x3CE, 0x1003);
  m.out_word(0x3CE, 0x0F08);
  set_cursor_to(m, 1, 11, 3);
  m.write_byte(kEgaPage1Segment, static_cast<uint16_t>((11 * 14 + 5) * 80 + 3), 0xFF);
  bios_call(m, 0x0E, 'W');
  const uint8_t* glyph = m.fonts.text.glyph('W');
  for (int line = 0; line < 14; ++line) {
    const uint16_t address = static_cast<uint16_t>(0x8000 + (11 * 14 + line) * 80 + 3);
    for (int plane = 0; plane < 4; ++plane) {
      ASSERT_EQ(m.ega.plane_byte(plane, address), glyph[line]) << "line " << line;
      ASSERT_EQ(m.ega.plane_byte(plane, address - 0x8000), 0) << "page 0 untouched";
    }
  }
  EXPECT_EQ(m.video.cursor[1].column, 4);
  EXPECT_EQ(m.ega.map_mask(), 0x0F);
  EXPECT_EQ(m.ega.function_select(), 0x00);
  EXPECT_EQ(m.ega.bit_mask(), 0xFF);
}

TEST(VideoBios, CgaHighTeletypeDrawsTheSmallGlyphInBothBanks) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kCgaHighMode);
  set_cursor_to(m, 0, 13, 2);
  bios_call(m, 0x0E, 248);
  const uint8_t* glyph = m.fonts.small.glyph(248);
  for (int line = 0; line < 8; ++line) {
    const int y = 13 * 8 + line;
    EXPECT_EQ(m.colour.bytes[(y & 1) * 0x2000 + (y >> 1) * 80 + 2], glyph[line]) << line;
  }
}

TEST(VideoBios, CgaLowTeletypeDrawsColour3InFortyColumns) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kCgaLowMode);
  set_cursor_to(m, 0, 10, 39);
  bios_call(m, 0x0E, 'M');
  const uint8_t* glyph = m.fonts.small.glyph('M');
  for (int line = 0; line < 8; ++line) {
    const int y = 10 * 8 + line;
    const size_t at = (y & 1) * 0x2000 + (y >> 1) * 80 + 39 * 2;
    const uint16_t pixels = static_cast<uint16_t>(m.colour.bytes[at] << 8 | m.colour.bytes[at + 1]);
    for (int x = 0; x < 8; ++x) {
      const int expected = (glyph[line] << x & 0x80) ? 3 : 0;
      ASSERT_EQ(pixels >> (14 - 2 * x) & 3, expected) << "line " << line << " pixel " << x;
    }
  }
  EXPECT_EQ(m.video.cursor[0].row, 11) << "column 39 is the last of the mode";
  EXPECT_EQ(m.video.cursor[0].column, 0);
}

TEST(VideoBios, TeletypeOverwritesAnEarlierGlyph) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kCgaHighMode);
  set_cursor_to(m, 0, 0, 0);
  bios_call(m, 0x0E, 219);
  set_cursor_to(m, 0, 0, 0);
  bios_call(m, 0x0E, ' ');
  for (int line = 0; line < 8; ++line) {
    EXPECT_EQ(m.colour.bytes[(line & 1) * 0x2000 + (line >> 1) * 80], 0);
  }
}

TEST(VideoBios, GraphicsPagesDoNotScroll) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kCgaHighMode);
  set_cursor_to(m, 0, 0, 0);
  bios_call(m, 0x0E, 219);
  set_cursor_to(m, 0, 24, 79);
  bios_call(m, 0x0E, 'x');
  teletype_text(m, "\n\n");
  scroll(m, 0, 0x07, 0, 0, 24, 79);
  EXPECT_EQ(m.video.cursor[0].row, 24);
  EXPECT_EQ(m.video.cursor[0].column, 0);
  EXPECT_EQ(m.colour.bytes[0], 0xFF) << "the top row stays where it was";
}

TEST(VideoBios, HerculesGraphicsTextDrawsNothing) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kTextMode);
  bios_call(m, 0x40);
  ASSERT_TRUE(m.hercules.graphics_on());
  const ColourMemory before = m.colour;
  teletype_text(m, "Latitude:");
  EXPECT_EQ(m.colour.bytes, before.bytes);
}

TEST(VideoBios, LeavingHerculesGraphicsSetsTextMode) {
  Machine m(test_fonts());
  bios_call(m, 0x00, kTextMode);
  m.colour.bytes[0] = 'x';
  set_cursor_to(m, 0, 5, 5);
  bios_call(m, 0x40);
  bios_call(m, 0x41);
  EXPECT_FALSE(m.hercules.graphics_on());
  EXPECT_EQ(m.video.mode, kTextMode);
  EXPECT_EQ(m.colour.bytes[0], ' ');
  EXPECT_EQ(m.video.cursor[0].row, 0);
}

}  // namespace
