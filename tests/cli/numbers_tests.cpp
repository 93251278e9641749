/*
 * Runs tables of words through the whole-number and real-number readers and compares each result
 * with the value expected, or with an empty optional where the word must be refused. Each table
 * uses one fixed range, so a word can fail by its form or by its size.
 */
#include "cli/numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using zel::cli::real_number;
using zel::cli::whole_number;

// The whole word is the number: no sign '+', no space, no sign alone, nothing past int's range.
TEST(Numbers, WholeNumbers) {
  struct Case {
    std::string_view text;
    std::optional<int> value;
  };
  // With the range -1000 to 1000, "1000" is taken and "1001" refused, so the upper end is
  // inclusive. "99999999999" does not fit a 32-bit int and must be refused, not wrapped into
  // range.
  const Case cases[] = {
      {"12", 12},
      {"-3", -3},
      {"0", 0},
      {"1000", 1000},
      {"1001", std::nullopt},
      {"-1001", std::nullopt},
      {"+12", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"12a", std::nullopt},
      {"1.0", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"99999999999", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_number(c.text, -1000, 1000), c.value) << '"' << c.text << '"';
  }
}

// One sign at most, finite, within the range at both ends, nothing after the number.
TEST(Numbers, Reals) {
  struct Case {
    std::string_view text;
    std::optional<double> value;
  };
  // Unlike whole numbers, reals may carry a leading '+'. "1e400" is well formed but too large for
  // a double.
  const Case cases[] = {
      {"12.5", 12.5},
      {"+10", 10.0},
      {"-1e2", -100.0},
      {".5", 0.5},
      {"180", 180.0},
      {"-180", -180.0},
      {"180.001", std::nullopt},
      {"-180.001", std::nullopt},
      {"+-10", std::nullopt},
      {"++10", std::nullopt},
      {"-+10", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"1e400", std::nullopt},
      {"0x10", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1,5", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
  };
  for (const Case& c : cases) {
    // Exact equality is enough here because every accepted value, such as 12.5 or -100, has an
    // exact binary form.
    EXPECT_EQ(real_number(c.text, -180, 180), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
