#pragma once

#include <cstdint>

namespace zel::setup {

// The decimal conversion of the command-line argument into a 16-bit integer: blanks and tabs
// skipped, an optional sign, then digits up to the first non-digit (none give 0). A value beyond
// 16 bits keeps its low 16 bits.
int16_t mode_argument(const char* text);

}  // namespace zel::setup
