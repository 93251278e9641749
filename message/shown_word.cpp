#include "message/shown_word.h"

namespace zel::message {

std::string shown_word(std::string_view word) {
  constexpr size_t kShownWord = 24;
  std::string shown(word.substr(0, kShownWord));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  if (word.size() > kShownWord) shown += "...";
  return shown;
}

}  // namespace zel::message
