#include "vector/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zel::vector {

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

void append_thousandths(std::string& out, double value) {
  long long n = std::llround(value * 1000);
  if (n < 0) {
    out += '-';
    n = -n;
  }
  char text[24];
  const auto whole = std::to_chars(text, text + sizeof text, n / 1000);
  out.append(text, whole.ptr);
  int thousandths = static_cast<int>(n % 1000);
  if (thousandths == 0) return;
  char digits[4] = {'.', static_cast<char>('0' + thousandths / 100),
                    static_cast<char>('0' + thousandths / 10 % 10),
                    static_cast<char>('0' + thousandths % 10)};
  int length = 4;
  while (digits[length - 1] == '0') --length;
  out.append(digits, static_cast<size_t>(length));
}

}  // namespace zel::vector
