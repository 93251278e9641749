#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::host {

// One command of a ZEL_SCRIPT file.
struct ScriptCommand {
  enum class Kind { click, press, release, move, type, key, wait, snap };

  Kind kind = Kind::wait;
  int line = 0;      // 1-based line of the file, for messages
  std::string text;  // the command as written, for messages

  // click and press: the cell to put the pointer on, 1-based; 0 leaves the pointer where it is.
  int column = 0;
  int row = 0;
  // move: the motion in driver units.
  int dx = 0;
  int dy = 0;
  // type: the keys as code-page-437 codes (Enter not included); snap: the file to write.
  std::string argument;
};

struct Script {
  bool no_mouse = false;
  std::vector<ScriptCommand> commands;
};

// Reads a whole script. On the first malformed line returns nothing and sets error to
// "script: line N: <what is wrong>".
std::optional<Script> parse_script(std::string_view text, std::string& error);

}  // namespace zel::host
