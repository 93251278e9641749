#pragma once

// Lists of names and sentences in a child's answer on its pipe: each line ending in "\n".
#include <cstddef>
#include <string>
#include <vector>

namespace zel::import {

// Appends each line and its "\n" to out; the bytes appended.
inline std::size_t append_lines(std::string& out, const std::vector<std::string>& lines) {
  const std::size_t before = out.size();
  for (const std::string& line : lines) {
    out += line;
    out += '\n';
  }
  return out.size() - before;
}

// The lines of text that append_lines wrote.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t stop = text.find('\n', start);
    lines.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return lines;
}

}  // namespace zel::import
