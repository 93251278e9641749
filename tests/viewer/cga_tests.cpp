#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tests/test_machine.h"
#include "viewer/adapters/adapters.h"

namespace {

using namespace zel::machine;

using zel::scrnbuff;

// The byte at column of CGA screen row y: even rows in the bank at B800h, odd rows at BA00h.
uint8_t screen_byte(const Machine& m, int y, int column) {
  return m.colour.bytes[static_cast<size_t>((y & 1) * 0x2000 + (y >> 1) * 80 + column)];
}

TEST(CgaDisplay, CopiesTheBufferRightOfTheStripAndBlanksItForEitherPage) {
  for (const int16_t page : {0, 1}) {
    SCOPED_TRACE(page);
    zel_test::TestMachine t;
    for (uint16_t a = 0; a < 0x4000; ++a) t.machine.write_byte(kColourSegment, a, 0xEE);
    for (int i = 0; i < zel::kScrnbuffSize; ++i) scrnbuff[i] = static_cast<uint8_t>(i * 13 + 1);
    zel::CGAdisplay(page);
    for (int y = 0; y < 200; ++y) {
      for (int column = 0; column < 80; ++column) {
        const uint8_t expected =
            column < 20 ? 0xEE : static_cast<uint8_t>((y * 60 + column - 20) * 13 + 1);
        ASSERT_EQ(screen_byte(t.machine, y, column), expected) << "row " << y << " col " << column;
      }
    }
    EXPECT_TRUE(
        std::all_of(scrnbuff, scrnbuff + zel::kScrnbuffSize, [](uint8_t b) { return b == 0; }));
  }
}

TEST(CgaDraw, BothModesDrawIntoTheOneBufferWhateverThePage) {
  std::memset(scrnbuff, 0, sizeof scrnbuff);
  zel::CHIdraw(0, 0, 5, 2, 1, 0);
  zel::CHIdraw(0, 0, 5, 2, 5, 1);
  EXPECT_EQ(scrnbuff[0], 0xC0);
  EXPECT_EQ(scrnbuff[60], 0x30);
  EXPECT_EQ(scrnbuff[120], 0x0C);
  std::memset(scrnbuff, 0, sizeof scrnbuff);
  zel::CLOdraw(0, 0, 5, 2, 2, 1);
  EXPECT_EQ(scrnbuff[0], 0xA0);
  EXPECT_EQ(scrnbuff[60], 0x0A);
  EXPECT_EQ(scrnbuff[121], 0xA0);
  zel::CLOdraw(0, 0, 5, 2, 1, 0);
  EXPECT_EQ(scrnbuff[0], 0xF0);
  EXPECT_EQ(static_cast<int>(std::count(scrnbuff, scrnbuff + zel::kScrnbuffSize, 0)),
            zel::kScrnbuffSize - 3);
  std::memset(scrnbuff, 0, sizeof scrnbuff);
}

}  // namespace
