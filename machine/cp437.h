#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::machine {

// The Unicode character of each code-page-437 code, as the display shows it (9 is U+25CB "○",
// 254 is U+25A0 "■").
extern const std::array<char16_t, 256> kCp437;

// Code-page-437 text for a UTF-8 terminal; codes below 20h and 7Fh pass as the controls they are.
std::string cp437_to_utf8(std::string_view text);

}  // namespace zel::machine
