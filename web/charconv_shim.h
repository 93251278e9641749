#pragma once

// The browser build's libc++ (LLVM 14) has neither std::bit_cast nor the floating-point
// std::from_chars and std::to_chars the import uses. These give what the native build's give:
// from_chars of a double by the same syntax and rounding (through musl's correctly rounded
// strtod on exactly the characters from_chars takes), to_chars of a float as its shortest decimal
// that reads back as the same float, in fixed or scientific form, whichever is shorter (fixed on a
// tie). web/web.cmake includes this before every file of the import it builds.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace zel::charconv_shim {

inline bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

inline bool lower_prefix(const char* at, const char* last, const char* word) {
  for (; *word != '\0'; ++at, ++word) {
    if (at == last || (*at | 0x20) != *word) return false;
  }
  return true;
}

// The characters from first that from_chars reads as a number in the general format.
inline const char* number_end(const char* first, const char* last) {
  const char* at = first;
  if (at != last && *at == '-') ++at;
  if (lower_prefix(at, last, "infinity")) return at + 8;
  if (lower_prefix(at, last, "inf")) return at + 3;
  if (lower_prefix(at, last, "nan")) {
    const char* end = at + 3;
    if (end != last && *end == '(') {
      const char* close = end + 1;
      while (close != last && (is_digit(*close) ||
                               std::isalpha(static_cast<unsigned char>(*close)) || *close == '_')) {
        ++close;
      }
      if (close != last && *close == ')') return close + 1;
    }
    return end;
  }
  const char* digits = at;
  while (at != last && is_digit(*at)) ++at;
  bool any = at != digits;
  if (at != last && *at == '.') {
    const char* fraction = ++at;
    while (at != last && is_digit(*at)) ++at;
    any = any || at != fraction;
  }
  if (!any) return first;
  if (at != last && (*at == 'e' || *at == 'E')) {
    const char* exponent = at + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    const char* exponent_digits = exponent;
    while (exponent != last && is_digit(*exponent)) ++exponent;
    if (exponent != exponent_digits) at = exponent;
  }
  return at;
}

// A double by strtod, a float by strtof: each rounded once from the decimal, as from_chars rounds.
template <typename Real>
std::from_chars_result real_from_chars(const char* first, const char* last, Real& value) {
  const char* end = number_end(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  Real parsed;
  if constexpr (std::is_same_v<Real, float>) {
    parsed = std::strtof(text.c_str(), nullptr);
  } else {
    parsed = std::strtod(text.c_str(), nullptr);
  }
  // strto* says ERANGE for a subnormal result too, which from_chars takes.
  if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) {
    return {end, std::errc::result_out_of_range};
  }
  value = parsed;
  return {end, std::errc()};
}

inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
  return real_from_chars(first, last, value);
}

inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
  return real_from_chars(first, last, value);
}

// Whether the decimal digits x 10^power reads as the float want, as strtof would read it: through
// one correctly rounded double where the power allows (then rounded to a float: a second rounding
// that errs only on a double exactly half way between two floats, which goes to strtof).
inline bool reads_back(uint64_t digits, int power, float want) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (power >= -22 && power <= 22) {
    const double v = power >= 0 ? static_cast<double>(digits) * kPowers[power]
                                : static_cast<double>(digits) / kPowers[-power];
    const float f = static_cast<float>(v);
    const float other = std::nextafter(f, v > f ? INFINITY : -INFINITY);
    if (v == static_cast<double>(f) ||
        v != (static_cast<double>(f) + static_cast<double>(other)) / 2) {
      return f == want;
    }
  }
  char text[48];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(digits), power);
  return std::strtof(text, nullptr) == want;
}

// The exact decimal digits of a positive finite float, the first nonzero (at least ten, zeros
// after the last) and the power of ten of the first: from its 24-bit significand times a power of
// two or of five in 128-bit integers where that fits, which is every float from about 1e-7 up,
// else from printf.
inline void exact_digits(float magnitude, std::string& all, int& top_power) {
  int two = 0;
  const float fraction = std::frexp(magnitude, &two);  // magnitude = fraction * 2^two
  const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 24));
  const int shift = two - 24;  // magnitude = significand * 2^shift
  if (shift >= -44 && shift <= 100) {
    unsigned __int128 whole = significand;
    int five = 0;
    if (shift >= 0) {
      whole <<= shift;
    } else {
      // significand / 2^k = significand * 5^k / 10^k
      for (five = 0; five < -shift; ++five) whole *= 5;
    }
    constexpr uint64_t kTen19 = 10000000000000000000ull;
    const auto high = static_cast<uint64_t>(whole / kTen19);
    const auto low = static_cast<uint64_t>(whole % kTen19);
    char text[48];
    if (high != 0) {
      std::snprintf(text, sizeof text, "%llu%019llu", static_cast<unsigned long long>(high),
                    static_cast<unsigned long long>(low));
    } else {
      std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(low));
    }
    all = text;
    top_power = static_cast<int>(all.size()) - 1 - five;
  } else {
    char exact[160];
    std::snprintf(exact, sizeof exact, "%.120e", static_cast<double>(magnitude));
    const char* e = std::strchr(exact, 'e');
    all.assign(1, exact[0]);
    all.append(static_cast<const char*>(exact) + 2, e);
    top_power = std::atoi(e + 1);
  }
  if (all.size() < 10) all.append(10 - all.size(), '0');
}

// The shortest decimal of a finite float that reads back as it, as printf would write it.
inline std::to_chars_result to_chars(char* first, char* last, float value) {
  char text[64];
  if (std::isnan(value)) {
    std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    std::snprintf(text, sizeof text, "%s", value < 0 ? "-inf" : "inf");
  } else if (value == 0.0f) {
    std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-0" : "0");
  } else {
    // The float's exact decimal digits (no float has more than 112), then the fewest of them,
    // rounded to nearest with ties to even as to_chars rounds, that read back as the float; or
    // the next decimal of that count towards the exact value (the nearest may fall outside the
    // decimals that read as the float where those are not centred on it, next to a power of two).
    const float magnitude = std::fabs(value);
    std::string all;
    int top_power = 0;
    exact_digits(magnitude, all, top_power);
    std::string digits;
    int exponent = 0;
    for (int count = 1; count <= 9 && digits.empty(); ++count) {
      uint64_t down = 0;
      for (int k = 0; k < count; ++k) down = down * 10 + static_cast<uint64_t>(all[k] - '0');
      // What follows the count's digits: below, at or above half of the last one.
      int rest = 0;
      if (all[count] > '5') {
        rest = 1;
      } else if (all[count] == '5') {
        rest = all.find_first_not_of('0', count + 1) == std::string::npos ? 0 : 1;
      } else {
        rest = -1;
      }
      const bool rest_zero = all.find_first_not_of('0', count) == std::string::npos;
      const bool up = rest > 0 || (rest == 0 && down % 2 == 1);
      const uint64_t nearest = up ? down + 1 : down;
      const int power = top_power - count + 1;
      uint64_t candidates[3] = {nearest, up ? down : down + 1, 0};
      const int n_candidates = rest_zero ? 1 : 2;
      for (int c = 0; c < n_candidates; ++c) {
        if (candidates[c] == 0 || !reads_back(candidates[c], power, magnitude)) continue;
        digits = std::to_string(candidates[c]);
        exponent = top_power + static_cast<int>(digits.size()) - count;
        if (digits.size() > static_cast<std::size_t>(count)) digits.pop_back();
        break;
      }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());
    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific.append(".").append(digits, 1);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += power;
    std::string fixed;
    if (exponent >= count - 1) {
      // A whole number is written whole, as the native library does, not padded with zeros.
      char whole[64];
      std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
      fixed = whole;
    } else if (exponent >= 0) {
      fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
      fixed.assign("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    }
    const std::string& shorter = fixed.size() <= scientific.size() ? fixed : scientific;
    std::snprintf(text, sizeof text, "%s%s", value < 0 ? "-" : "", shorter.c_str());
  }
  const std::size_t size = std::strlen(text);
  if (static_cast<std::size_t>(last - first) < size) return {last, std::errc::value_too_large};
  std::memcpy(first, text, size);
  return {first + size, std::errc()};
}

template <class To, class From>
To bit_cast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace zel::charconv_shim

#if defined(__EMSCRIPTEN__)
namespace std {
using ::zel::charconv_shim::from_chars;
using ::zel::charconv_shim::to_chars;
#if !defined(__cpp_lib_bit_cast)
using ::zel::charconv_shim::bit_cast;
#endif
}  // namespace std
#endif
