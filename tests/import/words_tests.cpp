#include "import/words.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

using zel::import::real_number;
using zel::import::whole_number;
using zel::import::Words;

TEST(Words, ByLineWithCommentsLeftOut) {
  Words words("OFF # a comment\r3 1 0\r\n# only a comment\n0 0 0 1\n");
  EXPECT_EQ(words.next(), "OFF");
  EXPECT_EQ(words.next_on_line(), "") << "the comment ends the line";
  EXPECT_EQ(words.next(), "3");
  EXPECT_EQ(words.line(), 2u) << "a carriage return alone ends a line";
  EXPECT_EQ(words.rest_of_line(1), std::vector<std::string_view>{"1"});
  EXPECT_EQ(words.next(), "0");
  EXPECT_EQ(words.line(), 4u) << "a carriage return and a line feed end one line";
  EXPECT_EQ(words.rest_of_line(8), (std::vector<std::string_view>{"0", "0", "1"}));
  EXPECT_EQ(words.next(), "");
  Words plain("a#b c", '\0');
  EXPECT_EQ(plain.next(), "a#b") << "without comments '#' is a letter";
}

// Whole words only: digits alone, no sign, so a lone "-" or "+" is no number (never 0), and
// counts past 2^64 are none either.
TEST(Words, WholeNumbers) {
  struct Case {
    const char* word;
    std::optional<uint64_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"-3", std::nullopt},
      {"3x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(whole_number(c.word), c.value) << c.word;
}

// Reals rounded once, as from_chars rounds them, long decimals of 19 to 21 digits (past 2^64)
// too; a lone sign is none; past the 64-bit range, infinite with its sign; below it, 0.
TEST(Words, RealsAsFromCharsReadsThem) {
  const char* decimals[] = {"1234567890123456789",
                            "12345678901234567890",
                            "123456789012345678901",
                            "18446744073709551617",
                            "0.1234567890123456789",
                            "-98765432109876543210.5",
                            "+2.5",
                            "1e-400"};
  for (const std::string word : decimals) {
    const std::string plain = word.starts_with('+') ? word.substr(1) : word;
    double expected = 0.0;
    std::from_chars(plain.data(), plain.data() + plain.size(), expected);
    EXPECT_EQ(real_number(word), expected) << word;
  }
  EXPECT_EQ(real_number("-"), std::nullopt);
  EXPECT_EQ(real_number("+"), std::nullopt);
  EXPECT_EQ(real_number("1.5x"), std::nullopt);
  EXPECT_EQ(real_number("1e400"), HUGE_VAL);
  EXPECT_EQ(real_number("-1e400"), -HUGE_VAL);
}

}  // namespace
