#include "viewer/number_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <version>

namespace zel {

std::from_chars_result decimal_by_strtod(std::string_view number, double& value) {
  const std::string text(number);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  const size_t used = static_cast<size_t>(end - text.c_str());
  if (used == 0) return {number.data(), std::errc::invalid_argument};
  if (errno == ERANGE) return {number.data() + used, std::errc::result_out_of_range};
  value = parsed;
  return {number.data() + used, std::errc()};
}

namespace {

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr int64_t kSaturated = 1'000'000'000'000'000;

// Half way between the largest finite 32-bit real and the next power of two: anything at or
// beyond it rounds to infinity.
constexpr double kFloatLimit = 0x1.ffffffp+127;

// A decimal number that the grammar has already checked, as from_chars reports it.
std::from_chars_result parse_decimal(std::string_view number, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(number.data(), number.data() + number.size(), value);
#else
  return decimal_by_strtod(number, value);
#endif
}

size_t skip_digits(std::string_view s, size_t i) {
  while (i < s.size() && is_digit(s[i])) ++i;
  return i;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != b[i]) return false;
  }
  return true;
}

bool names_non_finite(std::string_view w) {
  if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.remove_prefix(1);
  return equal_ignoring_case(w, "inf") || equal_ignoring_case(w, "infinity") ||
         equal_ignoring_case(w.substr(0, 3), "nan");
}

// The power of ten of a real's first significant digit, from its mantissa and exponent text; only
// its sign matters, to tell an underflow from an overflow.
int64_t magnitude(std::string_view mantissa, int64_t exponent) {
  int64_t position = 0;
  bool before_point = true;
  for (char c : mantissa) {
    if (c == '.') {
      before_point = false;
    } else if (c != '0') {
      return exponent + position;
    } else if (!before_point) {
      --position;
    }
  }
  return exponent;
}

}  // namespace

void NumberReader::next_word() {
  word_.clear();
  cut_ = false;
  int c = std::getc(file_);
  for (; c != EOF && is_space(static_cast<char>(c)); c = std::getc(file_)) {
    if (c == '\n') ++scan_line_;
  }
  if (c != EOF) line_ = scan_line_;
  while (c != EOF && !is_space(static_cast<char>(c))) {
    word_ += static_cast<char>(c);
    if (word_.size() == kLongestWord) {
      cut_ = true;
      return;
    }
    c = std::getc(file_);
  }
  if (c != EOF) std::ungetc(c, file_);
}

NumberReader::Result NumberReader::integer(int64_t& value) {
  next_word();
  const std::string_view w = word_;
  if (w.empty()) return Result::end_of_file;
  if (cut_) return Result::not_a_number;
  size_t i = (w[0] == '+' || w[0] == '-') ? 1 : 0;
  const size_t digits = i;
  int64_t magnitude_value = 0;
  for (; i < w.size() && is_digit(w[i]); ++i) {
    magnitude_value = std::min(kSaturated, magnitude_value * 10 + (w[i] - '0'));
  }
  if (i == digits || i != w.size()) return Result::not_a_number;
  value = w[0] == '-' ? -magnitude_value : magnitude_value;
  return Result::ok;
}

NumberReader::Result NumberReader::real(float& value) {
  next_word();
  const std::string_view w = word_;
  if (w.empty()) return Result::end_of_file;
  if (cut_) return Result::not_a_number;
  if (names_non_finite(w)) return Result::not_finite;
  const size_t sign = (w[0] == '+' || w[0] == '-') ? 1 : 0;
  size_t i = skip_digits(w, sign);
  size_t mantissa_digits = i - sign;
  if (i < w.size() && w[i] == '.') {
    const size_t after_point = i + 1;
    i = skip_digits(w, after_point);
    mantissa_digits += i - after_point;
  }
  if (mantissa_digits == 0) return Result::not_a_number;
  const size_t mantissa_end = i;
  int64_t exponent = 0;
  if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
    size_t j = i + 1;
    const bool negative = j < w.size() && w[j] == '-';
    if (j < w.size() && (w[j] == '+' || w[j] == '-')) ++j;
    const size_t exponent_start = j;
    for (; j < w.size() && is_digit(w[j]); ++j) {
      exponent = std::min(kSaturated, exponent * 10 + (w[j] - '0'));
    }
    if (j == exponent_start) return Result::not_a_number;
    if (negative) exponent = -exponent;
    i = j;
  }
  if (i != w.size()) return Result::not_a_number;

  const std::string_view number = w.substr(sign);
  double parsed = 0.0;
  const auto [end, status] = parse_decimal(number, parsed);
  if (status == std::errc::result_out_of_range) {
    if (magnitude(w.substr(sign, mantissa_end - sign), exponent) >= 0) {
      return Result::beyond_float;
    }
    parsed = 0.0;
  } else if (status != std::errc() || end != number.data() + number.size()) {
    return Result::not_a_number;
  }
  if (std::fabs(parsed) >= kFloatLimit) return Result::beyond_float;
  value = static_cast<float>(w[0] == '-' ? -parsed : parsed);
  return Result::ok;
}

std::string read_problem(const NumberReader& reader, NumberReader::Result result,
                         std::string_view what) {
  const std::string word = message::shown_word(reader.word());
  std::string text = "line " + std::to_string(reader.line()) + ": ";
  switch (result) {
    case NumberReader::Result::end_of_file:
      return text + "the file ends before " + std::string(what);
    case NumberReader::Result::not_a_number:
      return text + "expected " + std::string(what) + ", found \"" + word + "\"";
    case NumberReader::Result::not_finite:
      return text + std::string(what) + " is " + word + ", not a finite number";
    case NumberReader::Result::beyond_float:
      return text + std::string(what) + " is " + word + ", beyond the 32-bit real range";
    case NumberReader::Result::ok:
      break;
  }
  return text + std::string(what);
}

}  // namespace zel
