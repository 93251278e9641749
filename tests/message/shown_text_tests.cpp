#include "message/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zel::message::quoted;
using zel::message::screen_word;
using zel::message::shown_text;
using zel::message::shown_word;

// Every character that would act on a UTF-8 terminal, and every byte that is no UTF-8 character,
// is one "?"; the rest stays as it was.
TEST(ShownText, ControlCodesAndBytesThatAreNoCharacterShowAsQuestionMarks) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", "models/house.zel", "models/house.zel"},
      {"C0 and DEL",
       "a\x1b[2J\t\x7f"
       "b",
       "a?[2J??b"},
      {"C1, first and last", "\xc2\x80x\xc2\x9f", "?x?"},
      {"no-break space is no control", "\xc2\xa0", "\xc2\xa0"},
      {"two-, three- and four-byte characters", "mod\xc3\xa8le \xe2\x96\xa0 \xf0\x9f\x98\x80",
       "mod\xc3\xa8le \xe2\x96\xa0 \xf0\x9f\x98\x80"},
      {"a lone byte",
       "\xff"
       "a",
       "?a"},
      {"a cut-off character", "1\xe2\x80", "1??"},
      {"overlong", "\xc1\x81", "??"},
      {"overlong in three bytes", "\xe0\x80\xaf", "???"},
      {"overlong in four bytes", "\xf0\x8f\xbf\xbf", "????"},
      {"surrogate", "\xed\xa0\x80", "???"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown_text(c.text), c.shown) << c.what;
  }
}

// A cut counts characters, not bytes, so it never splits one.
TEST(ShownText, LongTextIsCutAtCharacters) {
  std::string accents;
  for (int i = 0; i < 30; ++i) accents += "\xc3\xa8";
  std::string first_24;
  for (int i = 0; i < 24; ++i) first_24 += "\xc3\xa8";
  EXPECT_EQ(shown_word(accents), first_24 + "...");
  EXPECT_EQ(shown_word(std::string(24, 'x')), std::string(24, 'x'));
  EXPECT_EQ(shown_text("abcdef", 3), "abc...");
  EXPECT_EQ(quoted("ab\x07", 2), "\"ab...\"");
  EXPECT_EQ(quoted("a\x07"), "\"a?\"");
}

// The screen shows code page 437, where C0 and DEL are the only control codes: every other byte
// is a character there (80h to 9Fh among them), so it stays; a word is cut at 24 bytes.
TEST(ScreenWord, OnlyC0AndDelAreControlCodes) {
  EXPECT_EQ(screen_word("\x7f"
                        "ELF\x02\x01\xff\xfe\x80\x9b"),
            "?ELF??\xff\xfe\x80\x9b");
  EXPECT_EQ(screen_word(std::string(25, '7')), std::string(24, '7') + "...");
  EXPECT_EQ(screen_word(std::string(24, '7')), std::string(24, '7'));
}

}  // namespace
