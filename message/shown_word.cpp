#include "message/shown_word.h"

#include <cstdint>

namespace zel::message {

namespace {

// The length of the well-formed UTF-8 character at the front of text (shortest form, no
// surrogate, at most U+10FFFF), or 0 when it is none.
size_t character_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0x80       ? 1
                        : lead >> 5 == 6  ? 2
                        : lead >> 4 == 14 ? 3
                        : lead >> 3 == 30 ? 4
                                          : 0;
  if (length == 0 || text.size() < length) return 0;
  uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >> 6 != 2) return 0;
    code = code << 6 | (c & 0x3F);
  }
  constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string shown_word(std::string_view word) {
  constexpr size_t kShownWord = 24;
  std::string shown(word.substr(0, kShownWord));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  if (word.size() > kShownWord) shown += "...";
  return shown;
}

std::string shown_text(std::string_view text, size_t longest) {
  std::string shown;
  size_t characters = 0;
  while (!text.empty()) {
    if (characters == longest) {
      shown += "...";
      break;
    }
    const size_t length = character_length(text);
    const auto c = static_cast<unsigned char>(text[0]);
    // C1 controls (U+0080 to U+009F, C2 80 to C2 9F) act on a terminal as C0 ones do.
    const bool control = c < 0x20 || c == 0x7F ||
                         (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0);
    if (length == 0 || control) {
      shown += '?';
      text.remove_prefix(length == 0 ? 1 : length);
    } else {
      shown += text.substr(0, length);
      text.remove_prefix(length);
    }
    ++characters;
  }
  return shown;
}

std::string quoted(std::string_view text) {
  return "\"" + shown_text(text) + "\"";
}

}  // namespace zel::message
