#pragma once

#include <cstdint>
#include <span>

#include "machine/phosphor.h"
#include "vector/drawing.h"
#include "viewer/projection.h"

namespace zel::vector {

// A frame of mode 1 to 4 as the screen shows it: the segments that plot handed to DRAW (moved from
// the drawing target to the screen, in the colours the adapter shows their mode colours in, the
// two-colour modes in the phosphor's) and, with `readout` and outside the Hercules mode, the
// readout of the latitude and longitude in the strip, where update prints it. Each segment keeps
// its hidden parts; with `dashed` they are drawn dashed.
Drawing drawing_of_frame(int16_t mode, std::span<const DrawnSegment> segments, double latitude,
                         double longitude, machine::Phosphor phosphor, bool readout,
                         bool dashed = false);

}  // namespace zel::vector
