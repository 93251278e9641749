#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace zel::setup {

// The viewer's reserved mode block: the descriptor of its ".note.zel.mode" note, file offsets
// [start, end).
struct ModeBlock {
  uint64_t start = 0;
  uint64_t end = 0;
  bool holds(uint64_t offset) const { return offset >= start && offset < end; }
};

// Finds the mode block of the executable open in file, reading only its headers and section
// names. Returns nothing for any file that is not such an executable, with why saying so as words
// that follow "it" ("is not a 64-bit ELF file", "has no .note.zel.mode section", ...), and when
// the file cannot be read (why then is "cannot be read: REASON").
std::optional<ModeBlock> find_mode_block(std::FILE* file, std::string& why);

}  // namespace zel::setup
