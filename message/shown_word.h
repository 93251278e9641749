#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zel::message {

// A word of an input file as a message on the screen quotes it: control codes, DEL among them, as
// "?", since they would act on a terminal rather than show, and a long word cut at 24 characters
// with "...". Other bytes stay: the screen shows them as code page 437.
std::string shown_word(std::string_view word);

// Outside text (a file name, a word of a script) as a message to a UTF-8 terminal quotes it:
// control codes (C0, DEL and C1) and bytes that are not UTF-8 as "?", so that nothing acts on the
// terminal or leaves it holding a broken character, and text longer than `longest` characters
// cut there with "...".
std::string shown_text(std::string_view text, size_t longest = std::string_view::npos);

// shown_text of the whole text, in double quotes.
std::string quoted(std::string_view text);

}  // namespace zel::message
