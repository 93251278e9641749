#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "message/shown_word.h"

namespace zel {

// Reads the numbers of a model file one at a time, as the "%d" and "%f" conversions read them:
// white space of any kind between them, each number a whole word. It keeps the line it is on, so a
// bad number can be named by its place. Nothing is read beyond the word asked for, and a word is
// cut at kLongestWord characters, so an endless file is refused rather than read forever.
class NumberReader {
 public:
  enum class Result { ok, end_of_file, not_a_number, not_finite, beyond_float };

  static constexpr size_t kLongestWord = 256;

  explicit NumberReader(std::FILE* file) : file_(file) {}

  // An optional sign and decimal digits. A value too large for any count saturates at +-10^15.
  Result integer(int64_t& value);
  // An optional sign, digits with an optional decimal point, an optional exponent. A value that
  // does not round to a finite 32-bit real is reported, as are "inf" and "nan".
  Result real(float& value);

  // The line of the word last read; at the end of the file, the last line that holds a word.
  int line() const { return line_; }
  // The word last read, as it stands in the file; empty at the end of the file or on a read error.
  std::string_view word() const { return word_; }

 private:
  void next_word();

  std::FILE* file_;
  int line_ = 1;
  int scan_line_ = 1;
  std::string word_;
  bool cut_ = false;  // the word goes on beyond kLongestWord characters
};

// A decimal number without a sign, as from_chars reads it into a double, but by strtod: the
// reader's way where the standard library lacks floating-point from_chars (libc++ 14, the browser
// build). The same single rounding; ERANGE stands for result_out_of_range, and then value is left
// alone.
std::from_chars_result decimal_by_strtod(std::string_view number, double& value);

// "line L: " and what is wrong with the word last read, which was to be `what`.
std::string read_problem(const NumberReader& reader, NumberReader::Result result,
                         std::string_view what);

}  // namespace zel
