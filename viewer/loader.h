#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/options_screen.h"

namespace zel {

// Reads the model file named by fname for the current mode (WIDTH, DIST and COLOUR must be set)
// into np, nl, points, pixel and lines. Returns 0 when loaded, -1 when the file cannot be opened or
// is refused, after reporting it on the screen and waiting for a key. Running out of memory ends
// the program.
int16_t loadfile(const char* fname, const Hotspot* hotspots, int16_t persp);

// Reads the model file named by a file-name record's text again for the view on the screen, with
// nothing written on the screen. Loaded, the new model takes the old one's place; refused, the old
// one stays, and `why` says what is wrong. A point or record count of 0 is refused here, not the
// end of the program.
bool reload_model(const char* record_text, int16_t persp, std::string& why);

// Frees lines, pixel and points, in that order, and leaves no model (np and nl 0).
void free_model();

// No model, its box and name as at the program's start, and the system's heap.
void reset_loader();

// The box of the model loaded last: its centre (xlo, ylo, zlo) and half-extents (xhi, yhi, zhi),
// set once the whole file has been read and checked; a refused file leaves them as they were.
// scale turns a model unit into integer units.
extern float xlo, ylo, zlo, xhi, yhi, zhi;
extern float scale;

// The points of the model loaded last as its file gives them, before they were centred and
// scaled: x, y, z of each, 32-bit reals (what a drawing in real numbers is made from).
extern std::vector<float> loaded_reals;

// The name of the model file loadfile loaded last, as the FILE field names it (code page 437).
extern std::string loaded_model_name;

// The heap calls the loader makes for the model's blocks. Tests put failing ones in to reach the
// out-of-memory reports.
struct LoaderHeap {
  void* (*allocate)(std::size_t size);
  void* (*resize)(void* block, std::size_t size);
};
extern LoaderHeap loader_heap;
extern const LoaderHeap kSystemHeap;

}  // namespace zel
