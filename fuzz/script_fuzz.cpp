// The script reader on any text: it either gives commands whose values lie in their ranges, or
// refuses with a message that names the line.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/script/script.h"

namespace {

using namespace zel::host;

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "script fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<Script> script = parse_script(text, error);
  if (!script) {
    check(error.rfind("script: line ", 0) == 0, "refusal without its line");
    for (const char c : error) {
      check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "control code in a refusal");
    }
    return 0;
  }
  int last_line = 0;
  for (const ScriptCommand& command : script->commands) {
    check(command.line > last_line, "commands out of file order");
    last_line = command.line;
    const bool at_cell =
        command.kind == ScriptCommand::Kind::click || command.kind == ScriptCommand::Kind::press;
    if (at_cell) {
      const bool kept = command.column == 0 && command.row == 0;
      check(kept || (command.column >= 1 && command.column <= 80 && command.row >= 1 &&
                     command.row <= 25),
            "cell outside the screen");
    } else {
      check(command.column == 0 && command.row == 0, "a cell on a command without one");
    }
    if (command.kind == ScriptCommand::Kind::snap)
      check(!script->argument(command).empty(), "snap to no file");
  }
  return 0;
}
