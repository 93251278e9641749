#pragma once

#include <string>

namespace zel::vector {

// A number in at most three decimals, without trailing zeros: 2, 2.5, 1.371; never "-0".
std::string number_text(double value);

}  // namespace zel::vector
