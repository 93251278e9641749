#include "cli/numbers.h"

#include <charconv>
#include <cmath>
#include <string>
#if !defined(__cpp_lib_to_chars)
#include <cctype>
#include <cstdlib>
#endif

namespace zel::cli {

namespace {

std::optional<double> finite_real(std::string_view text) {
  double value = 0;
#if defined(__cpp_lib_to_chars)
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
#else
  // The browser build's C++ library reads no floating point with from_chars: strtod (the "C"
  // locale, as nothing here sets one) reads the same decimal numbers; what from_chars would not
  // take (leading space, a sign '+', hexadecimal) is refused first.
  const std::string copy(text);
  if (copy.empty() || std::isspace(static_cast<unsigned char>(copy[0])) || copy[0] == '+' ||
      copy.find_first_of("xX") != std::string::npos) {
    return std::nullopt;
  }
  char* stop = nullptr;
  value = std::strtod(copy.c_str(), &stop);
  if (stop != copy.c_str() + copy.size()) return std::nullopt;
#endif
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> whole_number(std::string_view text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> real_number(std::string_view text, double low, double high) {
  // One sign: "+-10" is not -10.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
  }
  const std::optional<double> value = finite_real(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

}  // namespace zel::cli
