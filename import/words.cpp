#include "import/words.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zel::import {

void Words::skip_space(bool across_lines) {
  while (at_ < text_.size()) {
    const char c = text_[at_];
    if (comment_ != '\0' && c == comment_) {
      while (at_ < text_.size() && !is_line_end(text_[at_])) ++at_;
    } else if (is_line_end(c)) {
      if (!across_lines) return;
      ++line_;
      ++at_;
      if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
    } else if (is_space(c)) {
      ++at_;
    } else {
      return;
    }
  }
}

std::string_view Words::next() {
  skip_space(true);
  const std::size_t start = at_;
  while (at_ < text_.size() && !is_space(text_[at_]) &&
         (comment_ == '\0' || text_[at_] != comment_)) {
    ++at_;
  }
  return text_.substr(start, at_ - start);
}

std::string_view Words::next_on_line() {
  skip_space(false);
  if (at_ >= text_.size() || is_line_end(text_[at_])) return {};
  return next();
}

std::vector<std::string_view> Words::rest_of_line(std::size_t most) {
  std::vector<std::string_view> words;
  for (std::string_view w = next_on_line(); !w.empty(); w = next_on_line()) {
    if (words.size() < most) words.push_back(w);
  }
  return words;
}

std::string_view take_word(std::string_view& line) {
  std::size_t at = 0;
  while (at < line.size() && Words::is_space(line[at])) ++at;
  std::size_t end = at;
  while (end < line.size() && !Words::is_space(line[end])) ++end;
  const std::string_view word = line.substr(at, end - at);
  line.remove_prefix(end);
  return word;
}

std::optional<uint64_t> whole_number(std::string_view word) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<double> real_number(std::string_view word) {
  if (word.starts_with('+')) word.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || end != word.data() + word.size()) return std::nullopt;
  // Beyond the range, from_chars leaves no value: strtod tells infinity from a tiny number.
  if (error == std::errc::result_out_of_range)
    return std::strtod(std::string(word).c_str(), nullptr);
  if (error != std::errc()) return std::nullopt;
  return value;
}

}  // namespace zel::import
