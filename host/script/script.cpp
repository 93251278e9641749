#include "host/script/script.h"

#include <charconv>
#include <cstdio>

#include "machine/cp437.h"
#include "message/shown_text.h"

namespace zel::host {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// Errors carry the line; the parser stops at the first.
struct LineError {
  std::string what;
};

int parse_int(std::string_view word, int low, int high, const char* name) {
  int value = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  if (!word.empty() && word.front() == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (first == last || ec == std::errc::invalid_argument || end != last) {
    throw LineError{"bad number " + message::quoted(word, message::kShownWord)};
  }
  if (ec == std::errc::result_out_of_range || value < low || value > high) {
    throw LineError{std::string(name) + " " + message::shown_word(word) + " outside " +
                    std::to_string(low) + ".." + std::to_string(high)};
  }
  return value;
}

// Decodes UTF-8 text into code-page-437 key codes.
std::string keys_of(std::string_view text) {
  std::string keys;
  while (!text.empty()) {
    const long code_point = machine::next_code_point(text);
    if (code_point < 0) throw LineError{"type: text is not UTF-8"};
    const int code = machine::cp437_code(code_point);
    if (code < 0) {
      char name[24];
      std::snprintf(name, sizeof name, "U+%04lX", static_cast<unsigned long>(code_point));
      throw LineError{std::string("type: no key gives the character ") + name};
    }
    keys.push_back(static_cast<char>(code));
  }
  return keys;
}

void expect_count(const std::vector<std::string_view>& words, size_t count, const char* usage) {
  if (words.size() != count) throw LineError{usage};
}

// click and press take no cell, or a column and a row.
void read_cell(const std::vector<std::string_view>& words, ScriptCommand& c) {
  const std::string usage = std::string(words[0]) + " takes no arguments or COL ROW";
  if (words.size() != 1 && words.size() != 3) throw LineError{usage};
  if (words.size() == 3) {
    c.column = static_cast<uint8_t>(parse_int(words[1], 1, kColumns, "column"));
    c.row = static_cast<uint8_t>(parse_int(words[2], 1, kRows, "row"));
  }
}

// The name a bare command is written as.
const char* name_of(ScriptCommand::Kind kind) {
  using Kind = ScriptCommand::Kind;
  switch (kind) {
    case Kind::click:
      return "click";
    case Kind::press:
      return "press";
    case Kind::release:
      return "release";
    case Kind::move:
      return "move";
    case Kind::type:
      return "type";
    case Kind::key:
      return "key";
    case Kind::wait:
      return "wait";
    case Kind::snap:
      return "snap";
  }
  return "";
}

ScriptCommand parse_command(std::string_view line, const std::vector<std::string_view>& words,
                            Script& script) {
  ScriptCommand c;
  std::string argument;
  const std::string_view name = words[0];
  using Kind = ScriptCommand::Kind;
  if (name == "click" || name == "press") {
    c.kind = name == "click" ? Kind::click : Kind::press;
    read_cell(words, c);
  } else if (name == "release" || name == "key" || name == "wait") {
    c.kind = name == "release" ? Kind::release : name == "key" ? Kind::key : Kind::wait;
    if (words.size() != 1) throw LineError{std::string(name) + " takes no arguments"};
  } else if (name == "move") {
    c.kind = Kind::move;
    expect_count(words, 3, "move needs DX and DY");
    c.dx = static_cast<int16_t>(parse_int(words[1], -32768, 32767, "motion"));
    c.dy = static_cast<int16_t>(parse_int(words[2], -32768, 32767, "motion"));
  } else if (name == "type") {
    // TEXT is everything after the one space that follows the word, spaces included; a bare
    // "type" gives Enter alone, an empty line of input.
    c.kind = Kind::type;
    std::string_view text = line.substr(name.size());
    if (!text.empty()) text.remove_prefix(1);
    argument = keys_of(text);
  } else if (name == "snap") {
    c.kind = Kind::snap;
    const std::string_view path = trim(line.substr(name.size()));
    if (path.empty()) throw LineError{"snap needs a file name"};
    argument = std::string(path);
  } else if (name == "nomouse") {
    throw LineError{"nomouse must be the first command"};
  } else {
    throw LineError{"unknown command " + message::quoted(name, message::kShownWord)};
  }
  if (line != name_of(c.kind) || !argument.empty()) {
    c.words = static_cast<uint32_t>(script.words.size());
    script.words.push_back({std::string(line), std::move(argument)});
  }
  return c;
}

}  // namespace

std::optional<Script> parse_script(std::string_view text, std::string& error) {
  Script script;
  bool first = true;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    // Leading blanks are dropped; trailing ones stay only for type, whose TEXT may end in a space.
    std::string_view line = raw;
    while (!line.empty() && is_space(line.front())) line.remove_prefix(1);
    if (trim(line).empty() || line.front() == '#') continue;
    const auto words = split_words(line);
    if (words[0] != "type") line = trim(line);
    try {
      // nomouse is taken at start-up, before the first read, so it only makes sense first.
      if (first && words[0] == "nomouse") {
        if (words.size() != 1) throw LineError{"nomouse takes no arguments"};
        script.no_mouse = true;
      } else {
        ScriptCommand command = parse_command(line, words, script);
        command.line = number;
        script.commands.push_back(command);
      }
    } catch (const LineError& e) {
      error = "script: line " + std::to_string(number) + ": " + e.what;
      return std::nullopt;
    }
    first = false;
  }
  script.commands.shrink_to_fit();
  return script;
}

std::string_view Script::text(const ScriptCommand& c) const {
  if (c.words == ScriptCommand::kNoWords) return name_of(c.kind);
  return words[c.words].text;
}

std::string_view Script::argument(const ScriptCommand& c) const {
  if (c.words == ScriptCommand::kNoWords) return {};
  return words[c.words].argument;
}

}  // namespace zel::host
