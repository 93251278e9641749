// The front door: a run of the program, and still views, from the settings the entry gives.
#include "viewer/program.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "machine/video_modes.h"
#include "viewer/adapters/adapters.h"
#include "viewer/display_modes.h"
#include "viewer/hidden_lines.h"
#include "viewer/loader.h"
#include "viewer/main_flow.h"
#include "viewer/mode_byte.h"
#include "viewer/model.h"
#include "viewer/options_screen.h"
#include "viewer/platform/events.h"
#include "viewer/platform/model_files.h"
#include "viewer/platform/pc.h"
#include "viewer/platform/stdio.h"
#include "viewer/projection.h"
#include "viewer/viewing_loop.h"
#include "viewer/viewport.h"

namespace zel {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerUnit = 0.003;

// The projection of the still views: 1 perspective, 0 orthogonal.
int16_t still_persp = 1;

void take_settings(machine::Machine& machine, const ProgramSettings& settings) {
  hidden_state.mode = settings.hidden_lines;
  zoom = std::clamp(settings.zoom, kLeastZoom, kMostZoom);
  attach_machine(&machine);
  startup_mode = settings.mode;
  startup_projection = settings.perspective ? kPerspectiveHotspot : kOrthogonalHotspot;
  readout_shown = settings.readout;
  watch_model_file = settings.watch;
  show_at_start = settings.show_at_start;
  mesh_reader = settings.mesh_reader;
  listen_to_program(settings.events);
}

// The motion that brings a view's angles from its first frame to the given units.
void pending_motion(int lon_units, int lat_units) {
  mx = static_cast<int16_t>(lon_units - 1);
  my = static_cast<int16_t>(-lat_units);
}

// Runs the drawing with the frame's segments caught when asked for, and says what it printed.
template <typename Draw>
StillFrame caught(Segments segments, Draw draw) {
  StillFrame frame;
  if (segments == Segments::kept) frame_segments = &frame.segments;
  draw();
  frame_segments = nullptr;
  if (readout_shown && noherc != 0) frame.readout = readout_text(lat, lon);
  return frame;
}

}  // namespace

void reset_program() {
  attach_machine(nullptr);
  reset_loader();
  reset_view_state();
  HEIGHT = 0;
  WIDTH = 0.0;
  XCENTRE = ARN = ARD = 0;
  COLOUR = nullptr;
  DRAW = nullptr;
  DISPLAY = nullptr;
  gmode(0);
  slon = clon = slat = clat = 0.0;
  std::fill(std::begin(tr), std::end(tr), int16_t{0});
  frame_segments = nullptr;
  startup_mode = 1;
  startup_projection = kPerspectiveHotspot;
  watch_model_file = false;
  show_at_start = false;
  mesh_reader = nullptr;
  listen_to_program(nullptr);
  set_file_error("");
  forget_record_names();
  page_addr[0] = machine::kEgaPage0Segment;
  page_addr[1] = machine::kEgaPage1Segment;
  std::fill(std::begin(scrnbuff), std::end(scrnbuff), uint8_t{0});
  still_persp = 1;
}

int16_t mode_byte_of_program() {
  return read_mode_byte("/proc/self/exe");
}

void run_program(machine::Machine& machine, const ProgramSettings& settings,
                 const std::string& model) {
  take_settings(machine, settings);
  if (settings.show_at_start && settings.open_at_angles) {
    open_next_view_at(units_of_degrees(settings.open_longitude),
                      units_of_degrees(settings.open_latitude));
  }
  // The viewer takes the model as its first argument, as it always has.
  std::string name = model;
  char program[] = "zel";
  char* argv[] = {program, name.data(), nullptr};
  main(model.empty() ? 1 : 2, argv);
}

int units_of_degrees(double degrees) {
  return static_cast<int>(std::lround(degrees * kPi / 180.0 / kRadiansPerUnit));
}

bool open_still(machine::Machine& machine, const ProgramSettings& settings,
                const std::string& path) {
  take_settings(machine, settings);
  still_persp = settings.perspective ? 1 : 0;
  set_mode(settings.mode);
  // The loader reads the name from a file-name record, as code page 437 text; the file layer keeps
  // the path behind that text whole, as it does for the command-line name of a view.
  std::string record(2, '\0');
  record += record_text_of(path);
  // No options screen is drawn: the loader's "LOADING..." goes to the top corner of a text page
  // no one sees.
  const Hotspot hotspots[kHotspots] = {};
  if (loadfile(record.c_str(), hotspots, still_persp) != 0) return false;
  drawing_page = 0;
  initgraphics(settings.mode);
  return true;
}

StillFrame still_view(int lon_units, int lat_units, Segments segments) {
  return caught(segments, [&] {
    begin_view();
    turn();
    show_frame(still_persp);
    pending_motion(lon_units, lat_units);
    if (mx != 0 || my != 0) {
      turn();
      show_frame(still_persp);
    }
  });
}

namespace {
std::vector<DrawnSegment> view_segments;
}  // namespace

void keep_view_frames(bool keep) {
  view_segments.clear();
  frame_segments = keep ? &view_segments : nullptr;
}

StillFrame last_view_frame() {
  StillFrame frame;
  frame.segments = view_segments;
  if (readout_shown && noherc != 0) frame.readout = readout_text(lat, lon);
  return frame;
}

ShownView shown_view() {
  constexpr double kStep = 0.003;
  return {static_cast<int>(std::lround(lat / kStep)), static_cast<int>(std::lround(lon / kStep)),
          view_persp != 0};
}

StillModel still_model() {
  StillModel m;
  m.points = loaded_reals;
  m.record_points.reserve(nl);
  m.record_colours.reserve(nl);
  for (int i = 0; i < nl; ++i) {
    m.record_points.push_back(lines[i].point);
    m.record_colours.push_back(lines[i].colour);
  }
  return m;
}

int16_t mode_colour(int16_t mode, int16_t file_colour) {
  switch (mode) {
    case 1:
      return EGAcolour(file_colour);
    case 2:
      return CHIcolour(file_colour);
    case 3:
      return CLOcolour(file_colour);
    case 4:
      return HERcolour(file_colour);
    default:
      return file_colour;
  }
}

StillFrame still_frame(int lon_units, int lat_units, Segments segments) {
  return caught(segments, [&] {
    begin_view();
    turn();
    pending_motion(lon_units, lat_units);
    if (mx != 0 || my != 0) turn();
    show_frame(still_persp);
  });
}

}  // namespace zel
