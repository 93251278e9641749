#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zel::setup {

// The file the tool changes, in the current directory, and the offset of the mode byte in it.
constexpr const char* kViewerFile = "zel.exe";
constexpr long kModeOffset = 3285;

// Replaces the byte at kModeOffset of file (open for update) with mode and flushes it. On failure
// returns false with the message (with its line end) that says why nothing or not all was
// written. A file with no byte at that offset, or that is not the viewer (an executable whose
// reserved mode block holds the offset), is left as it is.
bool put_mode_byte(std::FILE* file, int16_t mode, std::string& failure);

// The message for a write, flush or close of the file that failed with errno value error.
std::string write_failure(int error);

}  // namespace zel::setup
