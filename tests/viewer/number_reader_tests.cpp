// The model file's numbers: each real rounded once to the nearest 32-bit real, whatever its length.
#include <gtest/gtest.h>
#include <charconv>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "viewer/number_reader.h"

namespace {

using zel::NumberReader;

struct Read {
  NumberReader::Result result;
  float value;
};

// The first real of the text, read a character at a time or, with `ahead`, in blocks. Both ways
// must agree; read_real checks that they do and gives their answer.
Read read_real_by(const std::string& text, bool ahead) {
  std::string buffer = text;
  std::FILE* file = ::fmemopen(buffer.data(), buffer.size(), "r");
  if (file == nullptr) {
    ADD_FAILURE() << "fmemopen";
    return {NumberReader::Result::end_of_file, 0.0f};
  }
  NumberReader reader(file, ahead);
  float value = -7.0f;
  const NumberReader::Result result = reader.real(value);
  std::fclose(file);
  return {result, value};
}

Read read_real(const std::string& text) {
  const Read by_character = read_real_by(text, false);
  const Read in_blocks = read_real_by(text, true);
  EXPECT_EQ(by_character.result, in_blocks.result);
  EXPECT_EQ(std::memcmp(&by_character.value, &in_blocks.value, sizeof(float)), 0);
  return in_blocks;
}

// 1 + 2^-24, half way between 1 and the next 32-bit real 1 + 2^-23.
const std::string kMidpointAfterOne = "1.000000059604644775390625";
// 2^128 - 2^103, half way between the largest finite 32-bit real and the next power of two.
const std::string kMidpointAfterLargest = "340282356779733661637539395458142568448";

TEST(NumberReader, RealsRoundOnceToTheNearest32BitReal) {
  constexpr float kAfterOne = 1.00000011920928955078125f;
  constexpr float kLargest = std::numeric_limits<float>::max();
  constexpr float kSmallest = std::numeric_limits<float>::denorm_min();
  struct Case {
    std::string text;
    float value;
  };
  const Case cases[] = {
      // A hair above the midpoint: as a 64-bit real it is the midpoint itself, which a second
      // rounding takes to the even neighbour 1.
      {kMidpointAfterOne + "1", kAfterOne},
      {kMidpointAfterOne, 1.0f},
      {"1.0000000596046447753906249", 1.0f},
      {"-" + kMidpointAfterOne + "1", -kAfterOne},
      // The midpoint far out, past the digits that are kept, decided by a last digit.
      {kMidpointAfterOne + std::string(300, '0') + "1", kAfterOne},
      {kMidpointAfterOne + std::string(300, '0'), 1.0f},
      // Just below the midpoint after the largest real is the largest real.
      {"3.4028235677973365e38", kLargest},
      {kMidpointAfterLargest.substr(0, 38) + "7", kLargest},
      // The smallest 32-bit real, and half of it, which rounds to even: 0.
      {"1.401298464324817e-45", kSmallest},
      {"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319"
       "094181060791015625e-46",
       0.0f},
      {"7.0064923216240853e-46", 0.0f},
      {"7.0064923216240854e-46", kSmallest},
      {"1e-60", 0.0f},
      // Midpoints of many digits whose ties go up, to the even neighbour: 1.5 times the smallest
      // real (106 significant digits), and the midpoint between the largest subnormal real and
      // the smallest normal one (113 digits, about the most a midpoint has). Cut short, either
      // would lie below its midpoint and round down.
      {"2.10194769648722560638559437493487419692039291281477365763560242583468662402879090222995"
       "7282543182373046875e-45",
       2 * kSmallest},
      {"1.17549428075736429172788299103576651332285899275899042768296311842500306496517303855853"
       "24256680905818939208984375e-38",
       std::numeric_limits<float>::min()},
      // More whole digits than are kept: the point still stands after all of them.
      {"1" + std::string(200, '0') + "e-200", 1.0f},
      {"15" + std::string(199, '0') + "e-200", 1.5f},
      // Any length of digits.
      {"0." + std::string(300, '0') + "1e302", 10.0f},
      {std::string(300, '0') + "1.5", 1.5f},
      {"1." + std::string(400, '0'), 1.0f},
      {"0.1" + std::string(400, '0') + "e1", 1.0f},
      {"12345" + std::string(30, '0') + "e-30", 12345.0f},
      // Half way between two 32-bit reals in few digits: ties go to the even one.
      {"16777217", 16777216.0f},
      {"16777219", 16777220.0f},
      {"1677721.7e1 ", 16777216.0f},
      {"-0", -0.0f},
      {"-0.000000", -0.0f},
      {"0.000000", 0.0f},
      {"1e0000", 1.0f},
      {"0.0000000000000000000000000000001e25", 1e-6f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"+2e+1", 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const Read r = read_real(c.text);
    EXPECT_EQ(r.result, NumberReader::Result::ok);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(std::signbit(r.value), std::signbit(c.value));
  }
}

TEST(NumberReader, RealsBeyondTheRangeOrNotNumbersAreRefused) {
  struct Case {
    std::string text;
    NumberReader::Result result;
  };
  const Case cases[] = {
      {kMidpointAfterLargest, NumberReader::Result::beyond_float},
      {"-" + kMidpointAfterLargest, NumberReader::Result::beyond_float},
      {"3.5e38", NumberReader::Result::beyond_float},
      {"1" + std::string(400, '0'), NumberReader::Result::beyond_float},
      {"1e99999999999999999999", NumberReader::Result::beyond_float},
      {"inf", NumberReader::Result::not_finite},
      {"-NaN(3)", NumberReader::Result::not_finite},
      {"1e", NumberReader::Result::not_a_number},
      {"1e+", NumberReader::Result::not_a_number},
      {".", NumberReader::Result::not_a_number},
      {"-", NumberReader::Result::not_a_number},
      {"e5", NumberReader::Result::not_a_number},
      {"1.5.2", NumberReader::Result::not_a_number},
      {"0x10", NumberReader::Result::not_a_number},
      {std::string(300, '7') + "x", NumberReader::Result::not_a_number},
      {"", NumberReader::Result::end_of_file},
      {" \n\t ", NumberReader::Result::end_of_file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(read_real(c.text).result, c.result);
  }
}

// The quick way for short decimals agrees with the correctly rounded std::from_chars wherever it
// gives an answer, and gives one for the usual words of a model file.
TEST(NumberReader, ShortDecimalsAgreeWithFromChars) {
  std::mt19937_64 random(26);
  int decided = 0;
  constexpr int kTrials = 200000;
  for (int trial = 0; trial < kTrials; ++trial) {
    const int digit_count = 1 + static_cast<int>(random() % 19);
    std::string word = (random() % 2) ? "-" : "";
    std::string digits;
    for (int i = 0; i < digit_count; ++i) digits += static_cast<char>('0' + random() % 10);
    const size_t point = random() % (digits.size() + 1);
    word += digits.substr(0, point) + "." + digits.substr(point);
    if (random() % 3 == 0) word += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    const std::optional<float> quick = zel::nearest_float_of_short_decimal(word);
    const char* begin = word.data() + (word[0] == '-');
    float expected = 0.0f;
    const auto [end, status] = std::from_chars(begin, word.data() + word.size(), expected);
    if (word[0] == '-') expected = -expected;
    if (!quick) continue;
    ++decided;
    ASSERT_EQ(status, std::errc()) << word;
    ASSERT_EQ(end, word.data() + word.size()) << word;
    ASSERT_EQ(std::memcmp(&*quick, &expected, sizeof(float)), 0)
        << word << ": " << *quick << " against " << expected;
  }
  EXPECT_GT(decided, kTrials / 2);
  // The words zel_make_model writes, and what is not such a word.
  EXPECT_EQ(zel::nearest_float_of_short_decimal("-37.416574"), -37.416574f);
  EXPECT_EQ(zel::nearest_float_of_short_decimal("99.830816"), 99.830816f);
  for (const char* other : {"16777217", "1e99999", "1.5x", "1e", ".", "", "-", "nan",
                            "12345678901234567890", "1e-23", "1e23"}) {
    EXPECT_FALSE(zel::nearest_float_of_short_decimal(other)) << other;
  }
}

// A text of many numbers read in blocks gives what it gives read a character at a time: the
// values, the words and their lines, also for words that cross from one block to the next.
TEST(NumberReader, BlocksReadWhatCharactersRead) {
  std::string text;
  std::mt19937 random(7);
  while (text.size() < 3 * 65536) {
    const uint32_t r = random();
    text += std::to_string(r % 100000) + "." + std::to_string(r % 1000) + ((r & 1) ? " " : "\n");
    if (r % 97 == 0) text += std::string(70, '0') + "1.5\t";  // longer than a word is kept
    if (r % 89 == 0) text += "12e-3  ";
  }
  text += "0x1";
  struct Word {
    NumberReader::Result result;
    float value;
    int line;
    std::string word;
  };
  const auto read_all = [&text](bool ahead) {
    std::string buffer = text;
    std::FILE* file = ::fmemopen(buffer.data(), buffer.size(), "r");
    NumberReader reader(file, ahead);
    std::vector<Word> words;
    for (;;) {
      float value = 0.0f;
      const NumberReader::Result result = reader.real(value);
      words.push_back({result, value, reader.line(), std::string(reader.word())});
      if (result != NumberReader::Result::ok) break;
    }
    std::fclose(file);
    return words;
  };
  const std::vector<Word> by_character = read_all(false);
  const std::vector<Word> in_blocks = read_all(true);
  ASSERT_EQ(by_character.size(), in_blocks.size());
  ASSERT_GT(by_character.size(), 10000u);
  for (size_t i = 0; i < by_character.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(by_character[i].result, in_blocks[i].result);
    EXPECT_EQ(by_character[i].value, in_blocks[i].value);
    EXPECT_EQ(by_character[i].line, in_blocks[i].line);
    EXPECT_EQ(by_character[i].word, in_blocks[i].word);
  }
  EXPECT_EQ(in_blocks.back().result, NumberReader::Result::not_a_number);
  EXPECT_EQ(in_blocks.back().word, "0x1");
}

// The browser build's strtof path reads what from_chars reads: the same 32-bit real, rounded once,
// and the same verdict on what leaves the range.
TEST(FloatByStrtof, ReadsWhatFromCharsReads) {
  struct Case {
    std::string decimal;
    std::errc status;
  };
  const Case cases[] = {
      {"0", std::errc()},
      {"15e-1", std::errc()},
      {"1e-1", std::errc()},
      {"340282346638528859811704183484516925440", std::errc()},   // the largest float
      {"340282356779733661637539395458142568447", std::errc()},   // just below the overflow tie
      {"100000005960464477539062500000000001e-35", std::errc()},  // just past a float tie
      {"1e-45", std::errc()},                                     // rounds to the least subnormal
      {"1e39", std::errc::result_out_of_range},
      {"1e-50", std::errc::result_out_of_range},
  };
  for (const Case& c : cases) {
    float by_strtof = -1.0f;
    const auto [end, status] = zel::float_by_strtof(c.decimal, by_strtof);
    EXPECT_EQ(status, c.status) << c.decimal;
    if (c.status != std::errc()) {
      EXPECT_EQ(by_strtof, -1.0f) << c.decimal << ": value changed although out of range";
      continue;
    }
    EXPECT_EQ(end, c.decimal.data() + c.decimal.size()) << c.decimal;
    float by_from_chars = -2.0f;
    const auto result =
        std::from_chars(c.decimal.data(), c.decimal.data() + c.decimal.size(), by_from_chars);
    ASSERT_EQ(result.ec, std::errc()) << c.decimal;
    EXPECT_EQ(by_strtof, by_from_chars) << c.decimal;
  }
}

}  // namespace
