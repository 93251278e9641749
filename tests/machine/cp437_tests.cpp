#include "machine/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using zel::machine::cp437_code;
using zel::machine::cp437_to_utf8;
using zel::machine::next_code_point;
using zel::machine::utf8_to_cp437;

// UTF-8 read at the bounds of every length of sequence: the least and the greatest code point of
// each, and the forms one past them (overlong, a surrogate, past U+10FFFF), which give -1 and take
// one byte, so that each of their bytes shows as a "?".
TEST(Cp437, CodePointsAtTheBoundsOfEachLength) {
  struct Case {
    std::string_view bytes;
    long code;
    size_t taken;
  };
  const Case cases[] = {
      {"\x7f", 0x7F, 1},
      {"\xc2\x80", 0x80, 2},
      {"\xc1\xbf", -1, 1},  // U+7F in two bytes
      {"\xdf\xbf", 0x7FF, 2},
      {"\xe0\xa0\x80", 0x800, 3},
      {"\xe0\x9f\xbf", -1, 1},  // U+7FF in three bytes
      {"\xe0\x80\xaf", -1, 1},  // "/" in three bytes
      {"\xed\x9f\xbf", 0xD7FF, 3},
      {"\xed\xa0\x80", -1, 1},  // the first surrogate
      {"\xed\xbf\xbf", -1, 1},  // the last
      {"\xee\x80\x80", 0xE000, 3},
      {"\xef\xbf\xbf", 0xFFFF, 3},
      {"\xf0\x90\x80\x80", 0x10000, 4},
      {"\xf0\x8f\xbf\xbf", -1, 1},  // U+FFFF in four bytes
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"\xf4\x90\x80\x80", -1, 1},
      {"\xf8\x88\x80\x80\x80", -1, 1},
      {"\x80", -1, 1},
      {"\xe2\x82", -1, 1},  // cut short
      {"\xe2\x28\xa1", -1, 1},
  };
  for (const Case& c : cases) {
    std::string_view text = c.bytes;
    EXPECT_EQ(next_code_point(text), c.code) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(c.bytes.size() - text.size(), c.taken)
        << testing::PrintToString(std::string(c.bytes));
  }
}

// Code page 437 and Unicode at known points, both ways.
TEST(Cp437, KnownCodesBothWays) {
  struct Case {
    int code;
    const char* utf8;
  };
  const Case cases[] = {
      {0x20, " "},
      {0x7E, "~"},
      {0x80, "\xc3\x87"},  // Ç
      {0x82, "\xc3\xa9"},
      {0x8A, "\xc3\xa8"},
      {0x9B, "\xc2\xa2"},  // é è ¢
      {0xB0, "\xe2\x96\x91"},
      {0xC9, "\xe2\x95\x94"},
      {0xE1, "\xc3\x9f"},  // ░ ╔ ß
      {0xF8, "\xc2\xb0"},
      {0xFE, "\xe2\x96\xa0"},
      {0xFF, "\xc2\xa0"},  // ° ■ no-break space
  };
  for (const Case& c : cases) {
    const std::string code(1, static_cast<char>(c.code));
    EXPECT_EQ(cp437_to_utf8(code), c.utf8) << c.code;
    EXPECT_EQ(utf8_to_cp437(c.utf8), code) << c.code;
  }
  // The display's glyphs of the markers, 9 the circle and 254 the square; as text for a terminal
  // 9 stays the control it is, and no key gives it.
  EXPECT_EQ(zel::machine::kCp437[9], u'\u25CB');
  EXPECT_EQ(zel::machine::kCp437[254], u'\u25A0');
  EXPECT_EQ(cp437_to_utf8("\x09"), "\t");
  EXPECT_EQ(cp437_code(0x25CB), -1);
  EXPECT_EQ(cp437_code(0x1F), -1);
  EXPECT_EQ(cp437_code(0x7F), -1);
  EXPECT_EQ(utf8_to_cp437("\xe6\x97\xa5"), std::nullopt);
  EXPECT_EQ(utf8_to_cp437("a\xe6\x97\xa5\xff", '?'), "a??");
}

}  // namespace
