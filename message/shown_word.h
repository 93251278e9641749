#pragma once

#include <string>
#include <string_view>

namespace zel::message {

// A word of an input file as a message quotes it: control codes, DEL among them, as "?", since
// they would act on a terminal rather than show, and a long word cut at 24 characters with "...".
std::string shown_word(std::string_view word);

}  // namespace zel::message
