#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel::machine {

// The Unicode character of each code-page-437 code, as the display shows it (9 is U+25CB "○",
// 254 is U+25A0 "■").
extern const std::array<char16_t, 256> kCp437;

// A code point below U+10000 (every glyph of the table is one) added to UTF-8 text.
void append_utf8(std::string& out, char32_t code_point);

// Code-page-437 text for a UTF-8 terminal; codes below 20h and 7Fh pass as the controls they are.
std::string cp437_to_utf8(std::string_view text);

// One code point from the front of UTF-8 text, which it then leaves; -1 for a malformed sequence
// (a stray or missing continuation byte, an overlong form, a surrogate, a value past U+10FFFF),
// of which one byte is left.
long next_code_point(std::string_view& text);

// The code-page-437 code among those a key gives (20h to FFh, 7Fh aside) whose glyph is the code
// point, or -1.
int cp437_code(long code_point);

// UTF-8 text as code-page-437 text; nothing when it is not UTF-8 or holds a character that no code
// of 20h to FFh (7Fh aside) shows.
std::optional<std::string> utf8_to_cp437(std::string_view text);

// UTF-8 text as code-page-437 text, `missing` for each character no such code shows and for each
// byte of a malformed sequence.
std::string utf8_to_cp437(std::string_view text, char missing);

}  // namespace zel::machine
