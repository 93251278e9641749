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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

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

inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
  const char* end = number_end(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  const double parsed = std::strtod(text.c_str(), nullptr);
  // strtod says ERANGE for a subnormal result too, which from_chars takes.
  if (errno == ERANGE && (parsed == 0.0 || std::isinf(parsed))) {
    return {end, std::errc::result_out_of_range};
  }
  value = parsed;
  return {end, std::errc()};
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
    // The fewest significant digits that read back as value: printf's nearest at each count, or
    // the next decimal of that count on either side (the nearest may fall outside the values that
    // round to value where those are not centred on it, next to a power of two).
    std::string digits;
    int exponent = 0;
    const double exact = std::fabs(static_cast<double>(value));
    for (int count = 1; count <= 9 && digits.empty(); ++count) {
      char scientific[32];
      std::snprintf(scientific, sizeof scientific, "%.*e", count - 1, exact);
      const char* e = std::strchr(scientific, 'e');
      std::string nearest(static_cast<const char*>(scientific), e);
      nearest.erase(std::remove(nearest.begin(), nearest.end(), '.'), nearest.end());
      const int power = std::atoi(e + 1);
      const long long n = std::atoll(nearest.c_str());
      double best_distance = INFINITY;
      for (const long long candidate : {n, n - 1, n + 1}) {
        if (candidate <= 0) continue;
        std::string candidate_digits = std::to_string(candidate);
        int candidate_power = power + static_cast<int>(candidate_digits.size()) - count;
        if (candidate_digits.size() > static_cast<std::size_t>(count)) candidate_digits.pop_back();
        char back[48];
        std::snprintf(back, sizeof back, "%se%d", candidate_digits.c_str(),
                      candidate_power - static_cast<int>(candidate_digits.size()) + 1);
        const double read = std::strtod(back, nullptr);
        if (std::strtof(back, nullptr) != std::fabs(value)) continue;
        // printf's nearest (ties to even, as to_chars) wins whenever it reads back.
        if (candidate == n || std::fabs(read - exact) < best_distance) {
          best_distance = std::fabs(read - exact);
          digits = candidate_digits;
          exponent = candidate_power;
          if (candidate == n) break;
        }
      }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());
    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += power;
    std::string fixed;
    if (exponent >= count - 1) {
      // A whole number is written whole, as the native library does, not padded with zeros.
      char whole[64];
      std::snprintf(whole, sizeof whole, "%.0f", exact);
      fixed = whole;
    } else if (exponent >= 0) {
      fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
      fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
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
