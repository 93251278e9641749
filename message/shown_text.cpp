#include "message/shown_text.h"

#include "machine/cp437.h"

namespace zel::message {

std::string shown_text(std::string_view text, size_t longest) {
  std::string shown;
  for (size_t characters = 0; !text.empty(); ++characters) {
    if (characters == longest) {
      shown += "...";
      break;
    }
    const std::string_view rest = text;
    const long code = machine::next_code_point(text);
    // -1, no character; C1 controls (U+0080 to U+009F) act on a terminal as C0 ones do.
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
      shown += '?';
    } else {
      shown += rest.substr(0, rest.size() - text.size());
    }
  }
  return shown;
}

std::string quoted(std::string_view text, size_t longest) {
  return '"' + shown_text(text, longest) + '"';
}

std::string shown_word(std::string_view word) {
  return shown_text(word, kShownWord);
}

std::string screen_word(std::string_view word) {
  std::string shown(word.substr(0, kShownWord));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  if (word.size() > kShownWord) shown += "...";
  return shown;
}

}  // namespace zel::message
