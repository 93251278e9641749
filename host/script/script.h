#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::host {

// One command of a ZEL_SCRIPT file, kept small: a script may have millions of lines. What a
// command has as text (its line as written, a type's keys, a snap's file) is kept by the Script.
struct ScriptCommand {
  enum class Kind : uint8_t { click, press, release, move, type, key, wait, snap };
  static constexpr uint32_t kNoWords = UINT32_MAX;

  Kind kind = Kind::wait;
  // click and press: the cell to put the pointer on, 1-based; 0 leaves the pointer where it is.
  uint8_t column = 0;
  uint8_t row = 0;
  // move: the motion in driver units.
  int16_t dx = 0;
  int16_t dy = 0;
  int32_t line = 0;  // 1-based line of the file, for messages
  // The command's entry in Script::words, or kNoWords for one written as its bare name.
  uint32_t words = kNoWords;
};

struct Script {
  struct Words {
    std::string text;  // the command as written, for messages
    std::string
        argument;  // type: the keys as code-page-437 codes (Enter not included); snap: the file
  };

  bool no_mouse = false;
  std::vector<ScriptCommand> commands;
  std::vector<Words> words;

  // The command as written (for a bare command, its name) and its argument (empty if none).
  std::string_view text(const ScriptCommand& c) const;
  std::string_view argument(const ScriptCommand& c) const;
};

// The largest script read, in bytes.
constexpr size_t kLargestScript = size_t{64} << 20;

// Reads a whole script. On the first malformed line returns nothing and sets error to
// "script: line N: <what is wrong>".
std::optional<Script> parse_script(std::string_view text, std::string& error);

}  // namespace zel::host
