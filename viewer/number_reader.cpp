#include "viewer/number_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <version>

#include "message/shown_text.h"

namespace zel {

namespace {

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr int64_t kSaturated = 1'000'000'000'000'000;

int64_t saturated(int64_t value) {
  return std::clamp(value, -kSaturated, kSaturated);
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

enum class Rounded { ok, too_large, too_small };

}  // namespace

std::from_chars_result float_by_strtof(std::string_view decimal, float& value) {
  const std::string terminated(decimal);  // strtof reads up to a NUL
  const char* begin = terminated.c_str();
  char* stop = nullptr;
  errno = 0;
  const float parsed = std::strtof(begin, &stop);
  // strtof also says ERANGE for a value that rounds to a subnormal, which from_chars takes.
  if (errno == ERANGE && (parsed == 0.0f || std::isinf(parsed))) {
    return {decimal.data() + (stop - begin), std::errc::result_out_of_range};
  }
  if (stop == begin) return {decimal.data(), std::errc::invalid_argument};
  value = parsed;
  return {decimal.data() + (stop - begin), std::errc()};
}

namespace {

// The 32-bit real nearest to the decimal "DIGITSeEXPONENT", rounded once. This is the one place
// that needs a float std::from_chars; libc++ 14 (the browser build) has none and takes strtof.
Rounded nearest_float(std::string_view decimal, float& value) {
  const char* end = decimal.data() + decimal.size();
#if defined(__cpp_lib_to_chars)
  const auto [stop, status] = std::from_chars(decimal.data(), end, value);
#else
  const auto [stop, status] = float_by_strtof(decimal, value);
#endif
  if (status == std::errc::result_out_of_range) {
    // The first significant digit's power of ten tells an overflow from an underflow.
    const size_t e = decimal.find('e');
    long exponent = 0;
    std::from_chars(decimal.data() + e + 1, end, exponent);
    return static_cast<long>(e) + exponent > 0 ? Rounded::too_large : Rounded::too_small;
  }
  if (status != std::errc() || stop != end) return Rounded::too_small;
  return std::isinf(value) ? Rounded::too_large : Rounded::ok;
}

// A real as it is read, a character at a time: its sign, its significant digits and its power of
// ten. Only the first kKeptDigits significant digits are kept; any nonzero digit after them is
// one more digit 1 at the end. No midpoint between two 32-bit reals has more than 112 significant
// digits, so that digit rounds the value to the same side of every one of them: the rounding is
// that of the whole number.
class RealScan {
 public:
  static constexpr size_t kKeptDigits = 128;

  bool take(char c) {
    switch (part_) {
      case Part::sign:
        part_ = Part::whole;
        if (c == '+' || c == '-') {
          negative_ = c == '-';
          return true;
        }
        [[fallthrough]];
      case Part::whole:
        if (is_digit(c)) return digit(c, false);
        if (c == '.') {
          part_ = Part::fraction;
          return true;
        }
        return exponent_mark(c);
      case Part::fraction:
        if (is_digit(c)) return digit(c, true);
        return exponent_mark(c);
      case Part::exponent_sign:
        part_ = Part::exponent;
        if (c == '+' || c == '-') {
          exponent_negative_ = c == '-';
          return true;
        }
        [[fallthrough]];
      case Part::exponent:
        if (!is_digit(c)) return false;
        exponent_digits_ = true;
        exponent_ = std::min(kSaturated, exponent_ * 10 + (c - '0'));
        return true;
    }
    return false;
  }

  // Whether the word read is a whole real.
  bool complete() const {
    if (!mantissa_digits_) return false;
    return part_ == Part::exponent_sign || part_ == Part::exponent ? exponent_digits_ : true;
  }

  NumberReader::Result value(float& out) const {
    const float zero = negative_ ? -0.0f : 0.0f;
    if (count_ == 0) {
      out = zero;
      return NumberReader::Result::ok;
    }
    const int64_t power = saturated(point_shift_ - static_cast<int64_t>(sticky_) +
                                    (exponent_negative_ ? -exponent_ : exponent_));
    // Far beyond either end of the range the answer is known; the text stays short.
    const int64_t shown_power = std::clamp<int64_t>(power, -100'000, 100'000);
    // The kept digits, the sticky one, "e" and the power: room for all of them, on the stack.
    char decimal[kKeptDigits + 1 + 1 + 8];
    char* end = std::copy_n(digits_, count_, decimal);
    if (sticky_) *end++ = '1';
    *end++ = 'e';
    end = std::to_chars(end, decimal + sizeof decimal, shown_power).ptr;
    float magnitude = 0.0f;
    switch (nearest_float({decimal, static_cast<size_t>(end - decimal)}, magnitude)) {
      case Rounded::too_large:
        return NumberReader::Result::beyond_float;
      case Rounded::too_small:
        out = zero;
        return NumberReader::Result::ok;
      case Rounded::ok:
        break;
    }
    out = negative_ ? -magnitude : magnitude;
    return NumberReader::Result::ok;
  }

 private:
  enum class Part { sign, whole, fraction, exponent_sign, exponent };

  bool digit(char c, bool after_point) {
    mantissa_digits_ = true;
    if (count_ == 0 && c == '0') {
      if (after_point) --point_shift_;
      return true;
    }
    if (count_ < kKeptDigits) {
      digits_[count_++] = c;
      if (after_point) --point_shift_;
    } else {
      sticky_ = sticky_ || c != '0';
      if (!after_point) point_shift_ = saturated(point_shift_ + 1);
    }
    return true;
  }

  bool exponent_mark(char c) {
    if ((c != 'e' && c != 'E') || !mantissa_digits_) return false;
    part_ = Part::exponent_sign;
    return true;
  }

  Part part_ = Part::sign;
  bool negative_ = false;
  bool mantissa_digits_ = false;
  char digits_[kKeptDigits];  // significant digits, the first nonzero one first
  size_t count_ = 0;          // of them
  bool sticky_ = false;       // a nonzero digit follows the kept ones
  int64_t point_shift_ = 0;   // the value is digits_ times 10 to this, times 10 to the exponent
  bool exponent_negative_ = false;
  bool exponent_digits_ = false;
  int64_t exponent_ = 0;
};

// An integer as it is read: an optional sign and digits, saturating at +-10^15.
class IntegerScan {
 public:
  bool take(char c) {
    if (first_ && (c == '+' || c == '-')) {
      first_ = false;
      negative_ = c == '-';
      return true;
    }
    first_ = false;
    if (!is_digit(c)) return false;
    digits_ = true;
    magnitude_ = std::min(kSaturated, magnitude_ * 10 + (c - '0'));
    return true;
  }
  bool complete() const { return digits_; }
  int64_t value() const { return negative_ ? -magnitude_ : magnitude_; }

 private:
  bool first_ = true;
  bool negative_ = false;
  bool digits_ = false;
  int64_t magnitude_ = 0;
};

}  // namespace

template <typename Take>
bool NumberReader::next_word(Take take) {
  // The loader's stream is this reader's alone while it reads: no lock a character. The space
  // that ends a word is taken with it, and counted when it ends a line.
  word_size_ = 0;
  int c = getc_unlocked(file_);
  for (; c != EOF && is_space(static_cast<char>(c)); c = getc_unlocked(file_)) {
    if (c == '\n') ++scan_line_;
  }
  if (c == EOF) return false;
  line_ = scan_line_;
  bool number = true;
  while (c != EOF && !is_space(static_cast<char>(c))) {
    if (word_size_ < kShownPart) {
      word_[word_size_++] = static_cast<char>(c);
    } else if (!number) {
      return false;  // refused already, and enough of it is kept to show
    }
    number = number && take(static_cast<char>(c));
    c = getc_unlocked(file_);
  }
  if (c == '\n') ++scan_line_;
  return number;
}

NumberReader::Result NumberReader::integer(int64_t& value) {
  IntegerScan scan;
  const bool number = next_word([&scan](char c) { return scan.take(c); });
  if (word_size_ == 0) return Result::end_of_file;
  if (!number || !scan.complete()) return Result::not_a_number;
  value = scan.value();
  return Result::ok;
}

NumberReader::Result NumberReader::real(float& value) {
  RealScan scan;
  const bool number = next_word([&scan](char c) { return scan.take(c); });
  if (word_size_ == 0) return Result::end_of_file;
  if (!number || !scan.complete()) {
    return names_non_finite(word()) ? Result::not_finite : Result::not_a_number;
  }
  return scan.value(value);
}

std::string read_problem(const NumberReader& reader, NumberReader::Result result,
                         std::string_view what) {
  const std::string word = message::screen_word(reader.word());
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
