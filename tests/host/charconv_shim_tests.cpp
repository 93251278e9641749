// The browser build's from_chars and to_chars (web/charconv_shim.h) against the native library's,
// which the desktop's import uses: the page's import reads and writes the same numbers only if
// they agree on every float and on every kind of decimal.
#include "web/charconv_shim.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// No precision is given, so the result is the shortest text that reads back as the same float.
// to_chars writes no terminating zero, so the string is built from the start of the buffer and the
// returned end pointer.
std::string native_text(float value) {
  char buffer[64];
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

std::string shim_text(float value) {
  char buffer[64];
  const auto result = zel::charconv_shim::to_chars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(result.ec, std::errc());
  return {buffer, result.ptr};
}

TEST(CharconvShim, FloatsAreWrittenAsTheNativeLibraryWritesThem) {
  std::vector<float> values = {
      1.0f,       0.1f,        -2.5f,         1e10f,           1.5e-7f,     123456.0f,
      1234567.0f, 12345678.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f,      0.0f,
      -0.0f,      100.0f,      0.001f,        16777216.0f,     33554432.0f, 8.5e-5f};
  // Every power of two, where the floats that round to a value are not centred on it.
  for (int e = -149; e <= 127; ++e) values.push_back(std::ldexp(1.0f, e));
  std::mt19937 random(7);
  for (int k = 0; k < 200000; ++k) {
    // Raw bit patterns spread the values evenly over the exponents, subnormals included, which a
    // uniform draw of values would not do.
    const uint32_t bits = random();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // An exponent field of all ones, about one pattern in 256, is an infinity or a NaN and is left
    // out.
    if (std::isfinite(value)) values.push_back(value);
    // Coordinates of the usual size, with few digits.
    values.push_back(static_cast<float>(static_cast<int>(random() % 200001) - 100000) / 1000.0f);
  }
  // The texts must match character for character, so -0.0f has to keep its sign.
  for (const float value : values) ASSERT_EQ(shim_text(value), native_text(value)) << value;
}

TEST(CharconvShim, DecimalsAreReadAsTheNativeLibraryReadsThem) {
  // The list includes ties and limits: 9007199254740993 is 2^53 + 1, halfway between two doubles,
  // and rounds to the even one, 9007199254740992.
  std::vector<std::string> words = {"0",
                                    "-0",
                                    "1",
                                    "1.",
                                    ".5",
                                    "-.5",
                                    "1e5",
                                    "1e",
                                    "1e+",
                                    "1e-3x",
                                    "2.5E-3",
                                    "+1",
                                    " 1",
                                    "",
                                    "-",
                                    ".",
                                    "e5",
                                    "inf",
                                    "-Infinity",
                                    "infx",
                                    "nan",
                                    "NaN(123)",
                                    "nan(",
                                    "1e400",
                                    "-1e400",
                                    "1e-400",
                                    "4.9e-324",
                                    "2.2250738585072011e-308",
                                    "0x1p3",
                                    "12abc",
                                    "1.2.3",
                                    "00012",
                                    "9007199254740993",
                                    "1.7976931348623157e308",
                                    "1.7976931348623159e308"};
  std::mt19937 random(11);
  for (int k = 0; k < 100000; ++k) {
    const std::string whole = std::to_string(random() % 100000);
    const std::string decimals = std::to_string(random());
    std::string word = k % 5 == 0 ? "-" : "";
    word.append(whole).append(".").append(decimals);
    // Exponents run from -350 to 349, past both ends of a double's range. The cast comes before
    // the subtraction because the remainder is unsigned: 0 - 350 would wrap to a huge number.
    if (k % 3 == 0) word.append("e").append(std::to_string(static_cast<int>(random() % 700) - 350));
    words.push_back(word);
  }
  for (const std::string& word : words) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    double native = -7.0;
    double shim = -7.0;
    const auto n = std::from_chars(first, last, native);
    const auto s = zel::charconv_shim::from_chars(first, last, shim);
    ASSERT_EQ(s.ec, n.ec) << word;
    // The end of the match counts too: "12abc" stops after 2 characters, "1e+" after 1, and a word
    // that is no number at 0.
    ASSERT_EQ(s.ptr - first, n.ptr - first) << word;
    // On an error from_chars leaves the value as it was, so there is nothing to compare, and a NaN
    // has many bit patterns.
    if (n.ec == std::errc() && !std::isnan(native)) {
      // Comparing bytes tells -0 from 0, which == would treat as equal.
      ASSERT_EQ(std::memcmp(&shim, &native, sizeof shim), 0) << word;
    }
  }
}

}  // namespace
