/*
 * Builds the sentences of command-line errors as strings; printing and exiting are left to the
 * caller.
 */
#include "cli/usage_error.h"

#include "message/shown_text.h"

namespace zel::cli {

std::string usage_line(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  line += message;
  line += " (see ";
  line += program;
  line += " --help)";
  return line;
}

std::string bad_value(std::string_view option, std::string_view value, std::string_view expected) {
  std::string sentence(option);
  // Only the value passes through shown_word; option and expected go in as they stand.
  sentence += " '" + message::shown_word(value) + "': ";
  sentence += expected;
  return sentence;
}

std::string unknown_option(std::string_view argument) {
  // Without '=' find gives npos and substr keeps the whole argument. "--bogus=3" is named
  // "--bogus", but "-b=3" stays whole.
  const std::string_view name =
      argument.starts_with("--") ? argument.substr(0, argument.find('=')) : argument;
  return "unknown option '" + message::shown_word(name) + "'";
}

std::string needs_value(std::string_view option, std::string_view value_name) {
  return std::string(option) + " needs a value: " + std::string(value_name);
}

std::string takes_no_value(std::string_view option) {
  return std::string(option) + " takes no value";
}

}  // namespace zel::cli
