// The picture of a view, written from the command line: part of the process entry, the one place
// besides it where the hosts start the viewer.
#include "app/picture_output.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/machine.h"
#include "machine/renderer.h"
#include "message/shown_text.h"
#include "picture/atomic_file.h"
#include "picture/display_shape.h"
#include "picture/gif_file.h"
#include "picture/png_file.h"
#include "vector/frame_drawing.h"
#include "vector/svg.h"
#include "viewer/program.h"

namespace zel::host {

namespace {

constexpr int kDefaultFrames = 36;

// No one at the keyboard: the key the loader waits for after reporting a refused file comes at
// once, so the loader returns and the run can end with the refusal.
class NoInput final : public machine::Host {
 public:
  void wait_for_key(machine::Machine& m) override { m.keyboard.push(' '); }
};

// The size of the 4:3 picture: --size, or the usual one.
picture::Size picture_size(const CommandLine& line) {
  return line.width ? picture::Size{*line.width, *line.height} : picture::kPictureSize;
}

picture::IndexedImage shaped(const picture::IndexedImage& native, const CommandLine& line) {
  if (line.native) return native;
  return picture::display_shape(native, picture_size(line));
}

// The frame's lines as SVG, in the size of the 4:3 picture.
std::string svg_of_view(int16_t adapter, int lon_units, int lat_units, picture::Size size,
                        machine::Phosphor phosphor, bool dashed) {
  const StillFrame frame = still_view(lon_units, lat_units, Segments::kept);
  std::vector<vector::TargetSegment> segments;
  segments.reserve(frame.segments.size());
  for (const DrawnSegment& g : frame.segments)
    segments.push_back({g.x1, g.y1, g.x2, g.y2, g.colour, g.hidden});
  const vector::Drawing drawing =
      vector::drawing_of_frame(adapter, segments, frame.readout, phosphor, dashed);
  return vector::svg_of(drawing, size.w, size.h);
}

int cannot_write(const CommandLine& line, const std::string& reason) {
  std::fprintf(stderr, "zel: cannot write %s: %s\n", message::shown_text(line.output).c_str(),
               reason.c_str());
  return 1;
}

}  // namespace

int write_picture(machine::Machine& machine, const CommandLine& line, ProgramSettings settings) {
  NoInput no_input;
  machine.host = &no_input;
  const int16_t adapter = settings.mode;
  if (!open_still(machine, settings, line.model)) {
    std::fprintf(stderr, "zel: %s not loaded; no picture written\n",
                 message::shown_text(line.model).c_str());
    machine.host = nullptr;
    return 1;
  }
  const int lat_units = units_of_degrees(line.latitude.value_or(0.0));
  // Without --view, the view as SHOW first draws it: one unit of longitude taken.
  const int lon_units = line.longitude ? units_of_degrees(*line.longitude) : 1;
  std::string reason;
  bool written = false;
  if (is_turntable(line)) {
    const int frames = line.frames.value_or(kDefaultFrames);
    const std::vector<int> delays = picture::turn_delays(frames);
    std::optional<picture::GifAnimation> animation;
    for (int k = 0; k < frames; ++k) {
      const double lon = line.longitude.value_or(0.0) + 360.0 * k / frames;
      still_frame(units_of_degrees(lon), lat_units);
      const picture::IndexedImage frame = shaped(machine::render_indexed(machine), line);
      if (!animation) animation.emplace(frame.width, frame.height, frame.palette);
      animation->add_frame(frame, delays[k]);
    }
    written = picture::write_file_atomically(line.output, animation->finish(), reason);
  } else if (is_vector(line)) {
    const std::string svg =
        svg_of_view(adapter, lon_units, lat_units, picture_size(line), machine.phosphor,
                    settings.hidden_lines == HiddenLines::dashed);
    written = picture::write_file_atomically(
        line.output, {reinterpret_cast<const uint8_t*>(svg.data()), svg.size()}, reason);
  } else {
    still_view(lon_units, lat_units);
    const picture::IndexedImage native = machine::render_indexed(machine);
    picture::PngOptions options;
    if (line.native) options.aspect = picture::pixel_aspect({native.width, native.height});
    written = picture::write_png_file(line.output, shaped(native, line), options, reason);
  }
  machine.host = nullptr;
  return written ? 0 : cannot_write(line, reason);
}

}  // namespace zel::host
