// The picture of a view, written from the command line: part of the process entry, the one place
// besides it where the hosts start the viewer.
#include "app/picture_output.h"

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/drawing_page.h"
#include "app/mesh_reader.h"
#include "app/standard_input.h"
#include "drawing/lines.h"
#include "drawing/page_plot.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/renderer.h"
#include "message/shown_text.h"
#include "parallel/first_touch.h"
#include "picture/atomic_file.h"
#include "picture/crop.h"
#include "picture/display_shape.h"
#include "picture/gif_file.h"
#include "picture/png_file.h"
#include "picture/write_all.h"
#include "vector/frame_drawing.h"
#include "vector/hpgl.h"
#include "vector/page_plot.h"
#include "vector/page_svg.h"
#include "vector/svg.h"
#include "viewer/program.h"

namespace zel::app {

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

// The picture of a native frame as asked: the whole screen or, with --crop, the box of what is
// drawn (with nothing drawn, the whole screen); 4:3 or in the adapter's own pixels.
picture::IndexedImage shaped(const picture::IndexedImage& native, const CommandLine& line,
                             const std::optional<picture::Rect>& drawn) {
  if (line.crop && drawn) {
    if (line.native) return picture::native_crop(native, *drawn);
    const picture::Size size = picture_size(line);
    return picture::region_picture(
        native, picture::crop_region(*drawn, {native.width, native.height}, size), size);
  }
  if (line.native) return native;
  return picture::display_shape(native, picture_size(line));
}

// The frame's lines as SVG, in the size of the 4:3 picture; with --crop its view box is the part
// of the screen the cropped picture shows.
std::string svg_of_view(machine::Machine& machine, const CommandLine& line, int16_t adapter,
                        int lon_units, int lat_units) {
  const StillFrame frame = still_view(lon_units, lat_units, Segments::kept);
  const vector::Drawing drawing = vector::drawing_of_frame(
      adapter, frame.segments, frame.readout, machine.phosphor, line.hidden == "dashed");
  const picture::Size size = picture_size(line);
  std::optional<vector::ScreenPart> shown;
  if (line.crop) {
    const picture::IndexedImage native = machine::render_indexed(machine);
    if (const auto drawn = picture::drawn_box(native)) {
      const picture::Region r = picture::crop_region(*drawn, {native.width, native.height}, size);
      shown = vector::ScreenPart{r.x, r.y, r.w, r.h};
    }
  }
  return vector::svg_of(drawing, size.w, size.h, shown ? &*shown : nullptr);
}

// A mesh's page: the mesh at its full resolution, its colours the adapter's, in `text`. Nothing
// when the name is no mesh's (a model file, which the viewer loads); false when the mesh is
// refused, said on stderr as the viewer says it.
std::optional<bool> mesh_page(const CommandLine& line, const ProgramSettings& settings,
                              machine::Phosphor phosphor, int lon_units, int lat_units,
                              std::string& text) {
  drawing::Model model;
  std::string reason;
  const MeshOutcome read = read_full_model_source(line.model, model, reason);
  if (read == MeshOutcome::not_a_mesh) return std::nullopt;
  if (read == MeshOutcome::refused) {
    // The import's reason follows the name the user gave ("-" for standard input).
    reason = line.model + ": " + (reason.empty() ? "could not be imported" : reason);
    std::fprintf(stderr, "File error: %s\nzel: %s not loaded; no picture written\n",
                 message::shown_text(reason).c_str(), message::shown_text(line.model).c_str());
    return false;
  }
  for (drawing::Record& r : model.records) r.colour = mode_colour(settings.mode, r.colour);
  for (int16_t& c : model.face_colours) c = mode_colour(settings.mode, c);
  text = page_of_drawing(std::move(model), line, settings.mode, phosphor, settings.perspective,
                         lon_units, lat_units);
  return true;
}

// The union of what every frame of the turntable draws, so that the cropped frames keep one scale
// and the model does not jump as it turns.
std::optional<picture::Rect> turntable_box(machine::Machine& machine, int frames, double longitude,
                                           int lat_units) {
  std::optional<picture::Rect> box;
  for (int k = 0; k < frames; ++k) {
    still_frame(units_of_degrees(longitude + 360.0 * k / frames), lat_units);
    const auto drawn = picture::drawn_box(machine::render_indexed(machine));
    if (drawn) box = box ? picture::box_union(*box, *drawn) : *drawn;
  }
  return box;
}

// The picture to FILE, whole or not at all, or to standard output for "-".
bool deliver(const CommandLine& line, std::span<const uint8_t> bytes, std::string& reason) {
  if (line.output == "-") {
    const bool written = picture::write_all(
        STDOUT_FILENO, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!written) reason = std::strerror(errno);
    return written;
  }
  return picture::write_file_atomically(line.output, bytes, reason);
}

// Why FILE may not be written: it is the model drawn, or a file its import read (links
// followed, as the write would follow them); empty when it is neither.
std::string replaced_input(const CommandLine& line) {
  if (line.output == "-") return "";
  if (line.model != "-" && picture::same_file(line.output, line.model)) {
    return "it is " + line.model + ", the model drawn";
  }
  for (const std::string& read : files_the_last_import_read()) {
    if (picture::same_file(line.output, read)) {
      return "it is " + read + ", which the model " + line.model + " refers to";
    }
  }
  return "";
}

int cannot_write(const CommandLine& line, const std::string& reason) {
  const std::string name =
      line.output == "-" ? "standard output" : message::shown_text(line.output);
  std::fprintf(stderr, "zel: cannot write %s: %s\n", name.c_str(), reason.c_str());
  return 1;
}

}  // namespace

int write_picture(machine::Machine& machine, const CommandLine& line, ProgramSettings settings) {
  NoInput no_input;
  machine.host = &no_input;
  const int16_t adapter = settings.mode;
  const int lat_units = units_of_degrees(line.latitude.value_or(0.0));
  // Without --view, the view as SHOW first draws it: one unit of longitude taken.
  const int lon_units = line.longitude ? units_of_degrees(*line.longitude) : 1;
  std::string reason;
  if (is_plot(line)) {
    // The drawing's threads allocate from the one heap: each in an arena of its own would keep what
    // it has freed, and a million-triangle page would peak a tenth higher.
    mallopt(M_ARENA_MAX, 1);
    // A mesh at its full resolution passes through arrays of many megabytes, made and dropped
    // stage after stage, and the run ends with the page.
    parallel::keep_freed_pages();
    std::string text;
    const std::optional<bool> mesh =
        mesh_page(line, settings, machine.phosphor, lon_units, lat_units, text);
    if (mesh) {
      machine.host = nullptr;
      if (!*mesh) return 1;
      if (const std::string why = replaced_input(line); !why.empty()) {
        return cannot_write(line, message::shown_text(why));
      }
      const bool written =
          deliver(line, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, reason);
      return written ? 0 : cannot_write(line, reason);
    }
  }
  if (!open_still(machine, settings, line.model)) {
    std::fprintf(stderr, "zel: %s not loaded; no picture written\n",
                 message::shown_text(line.model).c_str());
    machine.host = nullptr;
    return 1;
  }
  if (const std::string why = replaced_input(line); !why.empty()) {
    machine.host = nullptr;
    return cannot_write(line, message::shown_text(why));
  }
  bool written = false;
  if (is_turntable(line)) {
    const int frames = line.frames.value_or(kDefaultFrames);
    const double longitude = line.longitude.value_or(0.0);
    const std::vector<int> delays = picture::turn_delays(frames);
    const std::optional<picture::Rect> box =
        line.crop ? turntable_box(machine, frames, longitude, lat_units) : std::nullopt;
    std::optional<picture::GifAnimation> animation;
    for (int k = 0; k < frames; ++k) {
      still_frame(units_of_degrees(longitude + 360.0 * k / frames), lat_units);
      const picture::IndexedImage frame = shaped(machine::render_indexed(machine), line, box);
      if (!animation) animation.emplace(frame.width, frame.height, frame.palette);
      animation->add_frame(frame, delays[k]);
    }
    written = deliver(line, animation->finish(), reason);
  } else if (is_plot(line)) {
    // The viewer's frame says what it says of the model (that a model file hides nothing).
    still_view(lon_units, lat_units);
    const std::string text = page_of_drawing(model_of_still_view(), line, adapter, machine.phosphor,
                                             settings.perspective, lon_units, lat_units);
    written = deliver(line, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, reason);
  } else if (is_vector(line)) {
    const std::string svg = svg_of_view(machine, line, adapter, lon_units, lat_units);
    written = deliver(line, {reinterpret_cast<const uint8_t*>(svg.data()), svg.size()}, reason);
  } else {
    still_view(lon_units, lat_units);
    const picture::IndexedImage native = machine::render_indexed(machine);
    picture::PngOptions options;
    if (line.native) options.aspect = picture::pixel_aspect({native.width, native.height});
    if (!line.native && !line.crop) {
      // The usual 4:3 picture, encoded as it is shaped, a row at a time.
      written = deliver(
          line, picture::encode_display_shaped_png(native, picture_size(line), options), reason);
    } else {
      const picture::IndexedImage image =
          shaped(native, line, line.crop ? picture::drawn_box(native) : std::nullopt);
      written = deliver(line, picture::encode_png(image, options), reason);
    }
  }
  machine.host = nullptr;
  return written ? 0 : cannot_write(line, reason);
}

}  // namespace zel::app
