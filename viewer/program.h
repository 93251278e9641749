#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hidden/frame_segment.h"
#include "viewer/platform/mesh_outcome.h"

namespace zel::machine {
class Machine;
class ProgramEvents;
}  // namespace zel::machine

// The viewer's front door: everything the program's entry points may use of it. The rest of
// viewer/ is the program's own state and routines.
namespace zel {

// Hidden lines of a mesh: show (every line whole), remove (the parts behind its faces left out,
// its outline added) or dashed (those parts dashed).
enum class HiddenLines { show, remove, dashed };

// How a run starts: what the entry takes from the mode byte and the command line.
struct ProgramSettings {
  // The graphics mode the options screen starts with, 1 to 4 (see mode_byte_of_program).
  int16_t mode = 1;
  // The projection the options screen starts with: perspective, or else orthogonal.
  bool perspective = true;
  // False leaves the strip beside the picture empty.
  bool readout = true;
  // Views follow their model file on disk: each SHOW watches the file it reads.
  bool watch = false;
  // The first pass goes straight to the view, as if SHOW had been clicked with the options as
  // they start; the options screen comes after it.
  bool show_at_start = false;
  // With show_at_start, that first view opens at these angles in degrees, the frame still_view
  // draws of them; false: at its usual start.
  bool open_at_angles = false;
  double open_latitude = 0;
  double open_longitude = 0;
  // Imports a mesh into model file text before the loader reads it; null: every file is a model
  // file.
  MeshReader mesh_reader = nullptr;
  // Hears what the program tells the world outside the machine: its standard streams, the model
  // loaded, the watch of the model file. Null: no one.
  machine::ProgramEvents* events = nullptr;
  // How a mesh's hidden lines are drawn; F10 in the window cycles them.
  HiddenLines hidden_lines = HiddenLines::show;
  // The drawing scaled about the viewport's centre, 0.1 to 10; 1 is the program's own frame. The
  // window's + and - change it.
  double zoom = 1.0;
};

// Every global of the viewer back to its value at the program's start: no machine attached, no
// model, no mode chosen, no listener. A run and each test start from here.
void reset_program();

// Byte 3285 of the program's own executable if it is 1 to 4 (zelsetup writes it), else 1.
int16_t mode_byte_of_program();

// The viewer's whole run on the machine: the options screen, with `model` (may be empty) in the
// FILE field, and views until EXIT. Ends by throwing machine::ProgramExit.
[[noreturn]] void run_program(machine::Machine& machine, const ProgramSettings& settings,
                              const std::string& model);

// Pictures made without the options screen or the mouse: a view as SHOW draws it.

// One segment of a frame as the projection hands it to the line routine (hidden/frame_segment.h):
// the vector pictures take the same type.
using hidden::FrameSegment;
using DrawnSegment = hidden::FrameSegment;

// What a still view drew besides the display: its segments, when asked for, and the readout it
// printed (lines ended by "\n", code page 437; empty when none is shown).
struct StillFrame {
  std::vector<DrawnSegment> segments;
  std::string readout;
};
enum class Segments { dropped, kept };

// The units of motion that turn a view nearest to an angle in degrees, 0.003 radians a unit.
int units_of_degrees(double degrees);

// A view's start on the machine: settings.mode set, the model file `path` (of any length) loaded
// for it in settings' projection, the graphics mode entered. Returns false when the file is
// refused, after the loader has reported why and waited for a key.
bool open_still(machine::Machine& machine, const ProgramSettings& settings,
                const std::string& path);

// The view once its longitude has taken lon_units units of motion in all and its latitude
// lat_units: the view's first frame, then the frame after one motion of (lon_units - 1,
// -lat_units) when that is a motion, exactly as a person or a script would turn it.
StillFrame still_view(int lon_units, int lat_units, Segments segments = Segments::dropped);

// The same view alone, drawn on the next page without the first frame before it: the frames of a
// turntable.
StillFrame still_frame(int lon_units, int lat_units, Segments segments = Segments::dropped);

// For a host that saves the view it shows (the page): from keep_view_frames(true) on, every frame
// a view draws keeps its segments, and last_view_frame gives those of the last, with its readout.
void keep_view_frames(bool keep);
StillFrame last_view_frame();

// The view last shown: its latitude and longitude in the viewer's steps of 0.003 radian (nearest),
// and its projection.
struct ShownView {
  int lat_units = 0;
  int lon_units = 0;
  bool perspective = true;
};
ShownView shown_view();

// The model of the still view as its file gives it: each point's x, y and z as read (before the
// loader centres and scales them), and the line records, each a point number (from 1) and a mode
// colour, as the view draws them.
struct StillModel {
  std::vector<float> points;
  std::vector<int16_t> record_points;
  std::vector<int16_t> record_colours;
};
StillModel still_model();

// The mode colour a mode gives a model file's colour (its COLOUR routine), for modes 1 to 4.
int16_t mode_colour(int16_t mode, int16_t file_colour);

}  // namespace zel
