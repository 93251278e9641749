#pragma once

// The one tokenizer of the text readers (OFF, PLY's header, OBJ): the words of a text, each with
// the number of its line, a comment from its mark to the line's end left out. A line ends at a
// line feed, a carriage return (a file of the old Mac's lines) or both; a word ends at a space of
// any kind. The numbers a word may be, read the one way for every reader.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zel::import {

class Words {
 public:
  // comment: the character that starts a comment, or '\0' for a text without comments.
  explicit Words(std::string_view text, char comment = '#') : text_(text), comment_(comment) {}

  // The next word; empty at the end.
  std::string_view next();
  // The next word when it is on the current line; empty otherwise.
  std::string_view next_on_line();
  // The words left on the current line, at most `most` of them (the rest are passed over).
  std::vector<std::string_view> rest_of_line(std::size_t most);
  std::size_t line() const { return line_; }
  std::size_t offset() const { return at_; }
  std::size_t size() const { return text_.size(); }

  // A space as the C locale has them: blank, tab, line feed, vertical tab, form feed, return.
  static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static bool is_line_end(char c) { return c == '\n' || c == '\r'; }

 private:
  void skip_space(bool across_lines);

  std::string_view text_;
  char comment_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

// The next word of a line, taken off its front; empty at the end of the line.
std::string_view take_word(std::string_view& line);

// A whole word as a count: decimal digits alone (no sign: a lone "-" or "+" is none), up to
// 2^64 - 1.
std::optional<uint64_t> whole_number(std::string_view word);

// A whole word as a 64-bit real, rounded once (from_chars), a leading '+' allowed; a decimal
// beyond the 64-bit range is infinite (and then refused as such, or as too large).
std::optional<double> real_number(std::string_view word);

}  // namespace zel::import
