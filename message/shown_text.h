#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zel::message {

// Outside text (a file name, a word of a script or of the command line) as a message quotes it.
// One rule for every message: a control code (C0, DEL, and in UTF-8 the C1 codes U+0080 to
// U+009F) or a byte that is no character of the text's encoding shows as "?", so that nothing acts
// on the terminal or leaves it holding a broken character; text longer than `longest` characters
// is cut there with "...".

// For a UTF-8 terminal: the text as UTF-8.
std::string shown_text(std::string_view text, size_t longest = std::string_view::npos);

// shown_text in double quotes.
std::string quoted(std::string_view text, size_t longest = std::string_view::npos);

// A word of outside text in a message: cut at 24 characters.
constexpr size_t kShownWord = 24;
std::string shown_word(std::string_view word);

// A word of a model file as the screen's message quotes it, cut at 24 characters: the screen shows
// code page 437, where every byte but the control codes (C0 and DEL) is a character.
std::string screen_word(std::string_view word);

}  // namespace zel::message
