#include "viewer/number_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <version>

#include "message/shown_text.h"

namespace zel {

namespace {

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

NumberReader::NumberReader(std::FILE* file, bool reads_ahead) : file_(file) {
  if (reads_ahead) block_.reset(new char[kBlock]);
}

bool NumberReader::refill() {
  // The loader's stream is this reader's alone while it reads: no lock a character.
  if (!block_) {
    const int c = getc_unlocked(file_);
    if (c == EOF) return false;
    one_ = static_cast<char>(c);
    at_ = &one_;
    end_ = at_ + 1;
    return true;
  }
  const size_t n = std::fread(block_.get(), 1, kBlock, file_);
  at_ = block_.get();
  end_ = at_ + n;
  return n != 0;
}

namespace {
const char* read_short_decimal(const char* p, const char* end, std::optional<float>& value);
}  // namespace

bool NumberReader::skip_to_word() {
  word_ = {};
  for (;;) {
    if (at_ == end_ && !refill()) return false;
    // A local copy of the block pointer, which no store can change behind the loop's back.
    const char* p = at_;
    for (; p < end_ && is_space(*p); ++p) scan_line_ += *p == '\n';
    at_ = p;
    if (p < end_) break;
  }
  line_ = scan_line_;
  return true;
}

void NumberReader::gather_word() {
  size_t size = 0;
  for (;;) {
    const char* p = at_;
    const auto room = static_cast<ptrdiff_t>(kShownPart - size);
    const char* const end = end_ - p > room ? p + room : end_;
    for (; p < end && !is_space(*p); ++p) kept_[size++] = *p;
    at_ = p;
    if (p < end_ || size == kShownPart || !refill()) break;
  }
  word_ = {kept_, size};
  word_ended_ = (at_ == end_ && !refill()) || is_space(*at_);
}

template <typename Take>
bool NumberReader::scan_word(Take take) {
  gather_word();
  bool number = true;
  for (size_t i = 0; i < word_.size() && number; ++i) number = take(word_[i]);
  if (word_ended_) return number;
  // Past what is kept to be shown, a word refused already is not read further.
  while ((at_ < end_ || refill()) && !is_space(*at_)) {
    if (!number) return false;
    number = take(*at_++);
  }
  return number;
}

NumberReader::Result NumberReader::integer(int64_t& value) {
  if (!start_word()) return Result::end_of_file;
  // The usual word: a sign, fewer digits than saturate, and a space, all in the block.
  constexpr ptrdiff_t kExactDigits = 15;
  const char* const start = at_;
  const char* const end = end_;
  const char* p = start;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  const char* const digits = p;
  int64_t magnitude = 0;
  const char* const last = end - digits > kExactDigits ? digits + kExactDigits : end;
  for (; p < last; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    magnitude = magnitude * 10 + digit;
  }
  if (p > digits && p < end && is_space(*p)) {
    word_ = {start, static_cast<size_t>(p - start)};
    take_space(p);
    value = negative ? -magnitude : magnitude;
    return Result::ok;
  }
  return integer_in_full(value);
}

NumberReader::Result NumberReader::integer_in_full(int64_t& value) {
  IntegerScan scan;
  const bool number = scan_word([&scan](char c) { return scan.take(c); });
  if (!number || !scan.complete()) return Result::not_a_number;
  value = scan.value();
  return Result::ok;
}

NumberReader::Result NumberReader::real(float& value) {
  if (!start_word()) return Result::end_of_file;
  // The usual word: a short decimal and a space, all in the block.
  std::optional<float> quick;
  const char* const start = at_;
  const char* const stop = read_short_decimal(start, end_, quick);
  if (quick && stop < end_ && is_space(*stop) && static_cast<size_t>(stop - start) <= kShownPart) {
    word_ = {start, static_cast<size_t>(stop - start)};
    take_space(stop);
    value = *quick;
    return Result::ok;
  }
  return real_in_full(value);
}

NumberReader::Result NumberReader::real_in_full(float& value) {
  RealScan scan;
  const bool number = scan_word([&scan](char c) { return scan.take(c); });
  if (!number || !scan.complete()) {
    return names_non_finite(word()) ? Result::not_finite : Result::not_a_number;
  }
  return scan.value(value);
}

namespace {

// Reads a sign, digits with an optional point and an optional exponent from p, and gives the
// 32-bit real nearest to them where Clinger's fast path can decide it: a mantissa below 2^53 and
// a power of ten of at most 22 are both exact as 64-bit reals, so one division or product rounds
// the decimal once to the nearest 64-bit real d. Every midpoint between two 32-bit reals is a
// 64-bit real too, so d lies on the decimal's side of each of them, unless d is one: rounding d to
// 32 bits then rounds the decimal once. The range of d (1e-22 to 9e37) holds only normal 32-bit
// reals, and no overflow. Returns where the reading stopped.
const char* read_short_decimal(const char* p, const char* const end, std::optional<float>& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kMostPower = 22;
  constexpr int kMostExponentDigits = 4;
  constexpr uint64_t kExactMantissa = uint64_t{1} << 53;
  // No more digits than this can overflow the mantissa; leading zeros count too, for speed.
  constexpr ptrdiff_t kMostDigits = 19;
  value.reset();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint64_t mantissa = 0;
  const auto digits = [&] {
    const char* const first = p;
    for (; p < end; ++p) {
      const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
      if (digit > 9) break;
      mantissa = mantissa * 10 + digit;  // wraps past 19 digits, then not taken
    }
    return p - first;
  };
  const ptrdiff_t whole = digits();
  ptrdiff_t fraction = 0;
  if (p < end && *p == '.') {
    ++p;
    fraction = digits();
  }
  if (whole + fraction == 0 || whole + fraction > kMostDigits) return p;
  int power = -static_cast<int>(fraction);
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool exponent_negative = false;
    if (p < end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    const char* const first = p;
    int exponent = 0;
    for (; p < end && is_digit(*p); ++p) {
      if (p - first == kMostExponentDigits) return p;
      exponent = exponent * 10 + (*p - '0');
    }
    if (p == first) return p;
    power += exponent_negative ? -exponent : exponent;
  }
  if (mantissa == 0) {
    value = negative ? -0.0f : 0.0f;
    return p;
  }
  if (mantissa >= kExactMantissa || power < -kMostPower || power > kMostPower) return p;
  const double m = static_cast<double>(mantissa);
  const double d = power < 0 ? m / kPowers[-power] : m * kPowers[power];
  // The 29 low bits of d's 52-bit fraction are what rounding to a 24-bit significand drops.
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  constexpr uint64_t kDropped = (uint64_t{1} << 29) - 1;
  if ((bits & kDropped) == uint64_t{1} << 28) return p;
  const float f = static_cast<float>(d);
  value = negative ? -f : f;
  return p;
}

}  // namespace

std::optional<float> nearest_float_of_short_decimal(std::string_view word) {
  std::optional<float> value;
  const char* const end = word.data() + word.size();
  return read_short_decimal(word.data(), end, value) == end ? value : std::nullopt;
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
