#pragma once

#include <cstdint>

#include "viewer/program.h"

// The zoom of a view: the drawing scaled about the viewport's centre, and what leaves the viewport
// left out.
namespace zel {

// The scale of the drawing about the viewport's centre (XCENTRE, halfht): --zoom, then the
// window's + and -. At 1 every frame is drawn as the program always drew it, nothing clipped.
extern double zoom;
constexpr double kLeastZoom = 0.1;
constexpr double kMostZoom = 10.0;

// Whether (x, y) is in the mode's viewport: columns XCENTRE - WIDTH / 2 to XCENTRE + WIDTH / 2 - 1,
// rows 0 to HEIGHT - 1 (the strip of the readout lies left of it).
bool in_viewport(int x, int y);

// A segment through DRAW with the pixels of its walk outside the viewport left out: whole when it
// lies inside, not at all when it lies wholly beyond one edge, else pixel by pixel. The same
// arguments as DRAW, for a zoomed frame.
void draw_in_viewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t page);

// The part of a frame's segment inside the viewport, its ends rounded to whole pixels and its
// hidden parts measured along the part kept; false when no part of it is inside.
bool clip_to_viewport(DrawnSegment& segment);

// The zoom a view key gives from the zoom now: + by a quarter more, - by as much less, both held
// within kLeastZoom to kMostZoom; 0 and Home back to 1. Any other key keeps it.
double zoom_after_key(double now, uint16_t key);

}  // namespace zel
