#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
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

  // With `reads_ahead` the reader takes the file in blocks of its own, a character at a time
  // otherwise: for a file whose reads never wait (a regular file, a text in memory), where reading
  // past the model costs nothing. A pipe's writer may send the model and keep the pipe open.
  explicit NumberReader(std::FILE* file, bool reads_ahead = false);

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
  std::string_view word() const { return word_; }

 private:
  // The word at at_ read by the exact general way, for what the quick one does not take. Kept out
  // of line, so that the quick way needs few registers.
  [[gnu::noinline]] Result integer_in_full(int64_t& value);
  [[gnu::noinline]] Result real_in_full(float& value);
  static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  // Skips white space up to the next word; false at the end of the file.
  bool start_word() {
    if (at_ == end_ || is_space(*at_)) return skip_to_word();
    word_ = {};
    line_ = scan_line_;
    return true;
  }
  bool skip_to_word();
  // Takes the space at `space`, which ends the word before it.
  void take_space(const char* space) {
    scan_line_ += *space == '\n';
    at_ = space + 1;
  }
  // Takes the word at at_ into kept_, up to kShownPart characters; word_ended_ says whether the
  // word ended there, else the rest of it is next in the block.
  void gather_word();
  // Gives the block the next characters of the file; false at its end.
  bool refill();
  // Hands each character of the word at at_ to take(c), which says whether the word can still be
  // a number, reading on from the file past what is kept. Returns false when it cannot.
  template <typename Take>
  bool scan_word(Take take);

  static constexpr size_t kBlock = 65536;

  std::FILE* file_;
  std::unique_ptr<char[]> block_;  // when reading ahead
  char one_ = 0;                   // the block without reading ahead
  const char* at_ = nullptr;       // the block's characters not read yet
  const char* end_ = nullptr;
  int line_ = 1;
  int scan_line_ = 1;
  std::string_view word_;  // in the block, or in kept_
  char kept_[kShownPart];
  bool word_ended_ = true;
};

// The 32-bit real nearest to a word of a sign, digits with an optional point, and a small
// exponent, by one division or product of 64-bit reals; nothing when the word is of another shape,
// has more digits than a 64-bit real holds exactly, or when that 64-bit real lies half way between
// two 32-bit reals, where its own rounding could decide which is nearer. The usual words of a
// model file take this way.
std::optional<float> nearest_float_of_short_decimal(std::string_view word);

// The 32-bit real nearest to a decimal without a sign, by strtof, rounded once: the reader's way
// where the standard library lacks floating-point from_chars (libc++ 14, the browser build).
// ERANGE stands for result_out_of_range (value left alone), as from_chars reports it.
std::from_chars_result float_by_strtof(std::string_view decimal, float& value);

// "line L: " and what is wrong with the word last read, which was to be `what`.
std::string read_problem(const NumberReader& reader, NumberReader::Result result,
                         std::string_view what);

}  // namespace zel
