#pragma once

#include <string>

namespace zel::vector {

// A number in at most three decimals, without trailing zeros: 2, 2.5, 1.371; never "-0".
std::string number_text(double value);

// The same, appended, for the many numbers of a page: the value rounded to the nearest thousandth
// (|value| below 9e15), which a page needs to be within 0.001 mm of where a line lies.
void append_thousandths(std::string& out, double value);

}  // namespace zel::vector
