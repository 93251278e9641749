#pragma once

#include <cstdint>

#include "viewer/options_screen.h"

namespace zel {

// Reads the model file named by fname for the current mode (WIDTH, DIST and COLOUR must be set)
// into np, nl, points, pixel and lines. Returns 0 when loaded, -1 when the file cannot be opened or
// is refused, after reporting it on the screen and waiting for a key. Running out of memory ends
// the program.
int16_t loadfile(const char* fname, const Hotspot* hotspots, int16_t persp);

}  // namespace zel
