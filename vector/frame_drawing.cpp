#include "vector/frame_drawing.h"

#include <string>
#include <string_view>

#include "machine/cp437.h"
#include "machine/palette.h"

namespace zel::vector {

namespace {

// What a mode's screen makes of its drawing target. The CGA frame buffer is copied to the screen
// from byte column 20 on, 160 pixels in high resolution, 80 in low.
struct Screen {
  int width, height;
  Rect target;  // where the drawing target lies on the screen
  int cell_height;
  bool has_readout;
};

constexpr Screen kScreens[] = {
    {640, 350, {0, 0, 640, 350}, 14, true},
    {640, 200, {160, 0, 480, 200}, 8, true},
    {320, 200, {80, 0, 240, 200}, 8, true},
    {720, 348, {0, 0, 720, 348}, 14, false},
};

// The colour of a mode colour, as the renderer shows a pixel of it.
uint32_t rgb_of(int16_t mode, int16_t colour, machine::Phosphor phosphor) {
  switch (mode) {
    case 1:
      return machine::kPalette[colour & 15];
    case 3:
      return machine::kCgaLowPalette[colour & 3];
    default:
      return machine::phosphor_colour(phosphor);
  }
}

// The readout's lines from row 10 of the strip on, each from its first character that is not a
// space; the empty line between the two angles is left out.
void add_readout(Drawing& d, std::string_view text) {
  int row = 10;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      d.text.push_back({static_cast<int>(first), row, machine::cp437_to_utf8(line.substr(first))});
    }
    ++row;
    start = end + 1;
  }
}

}  // namespace

Drawing drawing_of_frame(int16_t mode, std::span<const hidden::FrameSegment> segments,
                         std::string_view readout, machine::Phosphor phosphor, bool dashed) {
  Drawing d;
  if (mode < 1 || mode > 4) return d;
  const Screen& s = kScreens[mode - 1];
  d.width = s.width;
  d.height = s.height;
  d.clip = s.target;
  d.cell_height = s.cell_height;
  d.segments.reserve(segments.size());
  for (const hidden::FrameSegment& g : segments) {
    d.segments.push_back({g.x1 + s.target.x, g.y1 + s.target.y, g.x2 + s.target.x,
                          g.y2 + s.target.y, rgb_of(mode, static_cast<int16_t>(g.colour), phosphor),
                          g.hidden});
  }
  d.dashed = dashed;
  // The BIOS writes the readout in the mode's brightest colour: 15, 1 or 3.
  d.text_rgb = rgb_of(mode, mode == 2 ? 1 : 15, phosphor);
  if (!readout.empty() && s.has_readout) add_readout(d, readout);
  return d;
}

}  // namespace zel::vector
