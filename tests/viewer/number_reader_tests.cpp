#include "viewer/number_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string_view>
#include <system_error>

namespace {

// The browser build's strtod path reads what from_chars reads: the same double, rounded once, and
// the same verdict on what leaves the range of a double.
TEST(DecimalByStrtod, ReadsWhatFromCharsReads) {
  struct Case {
    std::string_view word;
    std::errc status;
  };
  const Case cases[] = {
      {"0", std::errc()},
      {"1.5", std::errc()},
      {"0.1", std::errc()},
      {"340282356779733661637539395458142568448", std::errc()},  // float's half-way point
      {"3.4028235677973366e38", std::errc()},
      {"1e39", std::errc()},
      {"123456789012345678901234567890.123456789", std::errc()},
      {"1.0000000596046447753906250000000001", std::errc()},  // just past a float tie
      {"7.", std::errc()},
      {"1.7976931348623157e308", std::errc()},  // the largest double
      {"1.8e308", std::errc::result_out_of_range},
      {"1e400", std::errc::result_out_of_range},
      {"1e-400", std::errc::result_out_of_range},
  };
  for (const Case& c : cases) {
    double by_strtod = -1.0;
    const auto [end, status] = zel::decimal_by_strtod(c.word, by_strtod);
    EXPECT_EQ(status, c.status) << c.word;
    EXPECT_EQ(end, c.word.data() + c.word.size()) << c.word;
    if (c.status != std::errc()) {
      EXPECT_EQ(by_strtod, -1.0) << c.word << ": value changed although out of range";
      continue;
    }
    double by_from_chars = -2.0;
    const auto result =
        std::from_chars(c.word.data(), c.word.data() + c.word.size(), by_from_chars);
    ASSERT_EQ(result.ec, std::errc()) << c.word;
    EXPECT_EQ(by_strtod, by_from_chars) << c.word;
  }
}

}  // namespace
