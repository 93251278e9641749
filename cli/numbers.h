#pragma once

#include <optional>
#include <string_view>

// Numbers as the command line writes them: the whole word, in decimal, within the option's range.
namespace zel::cli {

// "12", "-3": no sign '+', no space, nothing after the digits.
std::optional<int> whole_number(std::string_view text, int low, int high);

// "12.5", "+10", "-1e2": one sign at most, finite, nothing after the number.
std::optional<double> real_number(std::string_view text, double low, double high);

}  // namespace zel::cli
