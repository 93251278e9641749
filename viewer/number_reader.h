#pragma once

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

// "line L: " and what is wrong with the word last read, which was to be `what`.
std::string read_problem(const NumberReader& reader, NumberReader::Result result,
                         std::string_view what);

}  // namespace zel
