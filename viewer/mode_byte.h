#pragma once

#include <cstdint>

namespace zel {

// The file offset of the mode byte that zelsetup writes into the viewer's executable.
constexpr long kModeByteOffset = 3285;

// The graphics mode that initoptions selects: 1 unless the mode byte says 2, 3 or 4.
extern int16_t startup_mode;

// The projection's hot spot that initoptions selects: perspective unless the command line says.
extern int16_t startup_projection;

// Byte kModeByteOffset of the file at path if it is 1 to 4, else 1 (also when unreadable).
int16_t read_mode_byte(const char* path);

}  // namespace zel
