#include "cli/usage_error.h"

#include "message/shown_text.h"

namespace zel::cli {

std::string bad_value(std::string_view option, std::string_view value, std::string_view expected) {
  std::string sentence(option);
  sentence += " '" + message::shown_word(value) + "': ";
  sentence += expected;
  return sentence;
}

std::string takes_no_value(std::string_view option) {
  return std::string(option) + " takes no value";
}

}  // namespace zel::cli
