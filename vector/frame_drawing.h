#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "hidden/frame_segment.h"
#include "machine/phosphor.h"
#include "vector/drawing.h"

namespace zel::vector {

// A frame of mode 1 to 4 as the screen shows it: the segments the viewer drew (moved from the
// drawing target to the screen, in the colours the adapter shows their mode colours in, the
// two-colour modes in the phosphor's) and, outside the Hercules mode, the readout the viewer
// printed (lines ended by "\n", code page 437; empty for none) in the strip, where it prints it.
// Each segment keeps its hidden parts; with `dashed` they are drawn dashed.
Drawing drawing_of_frame(int16_t mode, std::span<const hidden::FrameSegment> segments,
                         std::string_view readout, machine::Phosphor phosphor, bool dashed = false);

}  // namespace zel::vector
