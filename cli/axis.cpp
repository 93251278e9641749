/*
 * Matches a word against a fixed table of signed axis names.
 */
#include "cli/axis.h"

#include <cctype>

namespace zel::cli {

std::optional<std::string_view> axis_named(std::string_view word) {
  // The result points at these literals, not into word, so it may outlive word.
  static constexpr std::string_view kAxes[] = {"+x", "-x", "+y", "-y", "+z", "-z"};
  if (word.empty() || word.size() > 2) return std::nullopt;
  // A lone "Y" gets '+' and matches "+y"; a lone "+" matches nothing.
  const char sign = word.size() == 2 ? word[0] : '+';
  const auto letter = static_cast<char>(std::tolower(static_cast<unsigned char>(word.back())));
  for (const std::string_view axis : kAxes) {
    if (axis[0] == sign && axis[1] == letter) return axis;
  }
  return std::nullopt;
}

}  // namespace zel::cli
