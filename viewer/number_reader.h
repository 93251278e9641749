#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace zel {

// Reads the numbers of a model file one at a time, as the "%d" and "%f" conversions read them:
// white space of any kind between them, each number a whole word. It keeps the line it is on, so a
// bad number can be named by its place. A number may have any count of digits: a real keeps only
// what its correct rounding needs, and only the start of a word is kept to be shown. A word stops
// being read a little after its first character that no number can have, so an endless file of
// anything but digits is refused rather than read forever.
class NumberReader {
 public:
  enum class Result { ok, end_of_file, not_a_number, not_finite, beyond_float };

  // How much of a word is kept to be shown: more than a message shows of it.
  static constexpr size_t kShownPart = 64;

  explicit NumberReader(std::FILE* file) : file_(file) {}

  // An optional sign and decimal digits. A value too large for any count saturates at +-10^15.
  Result integer(int64_t& value);
  // An optional sign, digits with an optional decimal point, an optional exponent, rounded once to
  // the nearest 32-bit real. A value that rounds beyond the largest finite one is reported, as are
  // "inf" and "nan"; one that rounds below the smallest is 0.
  Result real(float& value);

  // The line of the word last read; at the end of the file, the last line that holds a word.
  int line() const { return line_; }
  // The start of the word last read, as it stands in the file (at most kShownPart characters);
  // empty at the end of the file or on a read error.
  std::string_view word() const { return {word_, word_size_}; }

 private:
  // Reads the next word, handing each of its characters to take(c), which says whether the word
  // can still be a number. Returns false when it cannot, or when there is no word.
  template <typename Take>
  bool next_word(Take take);

  std::FILE* file_;
  int line_ = 1;
  int scan_line_ = 1;
  char word_[kShownPart];
  size_t word_size_ = 0;
};

// The 32-bit real nearest to a decimal without a sign, by strtof, rounded once: the reader's way
// where the standard library lacks floating-point from_chars (libc++ 14, the browser build).
// ERANGE stands for result_out_of_range (value left alone), as from_chars reports it.
std::from_chars_result float_by_strtof(std::string_view decimal, float& value);

// "line L: " and what is wrong with the word last read, which was to be `what`.
std::string read_problem(const NumberReader& reader, NumberReader::Result result,
                         std::string_view what);

}  // namespace zel
