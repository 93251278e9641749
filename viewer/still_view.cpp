#include "viewer/still_view.h"

#include <cmath>
#include <string>

#include "viewer/adapters/adapters.h"
#include "viewer/loader.h"
#include "viewer/options_screen.h"
#include "viewer/viewing_loop.h"

namespace zel {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerUnit = 0.003;

// The motion that brings a view's angles from its first frame to the given units.
void pending_motion(int lon_units, int lat_units) {
  mx = static_cast<int16_t>(lon_units - 1);
  my = static_cast<int16_t>(-lat_units);
}

}  // namespace

int units_of_degrees(double degrees) {
  return static_cast<int>(std::lround(degrees * kPi / 180.0 / kRadiansPerUnit));
}

int16_t open_still(const char* path, int16_t mode, int16_t persp) {
  set_mode(mode);
  // The loader reads the name from a file-name record; this one holds a path of any length.
  std::string record(2, '\0');
  record += path;
  // No options screen is drawn: the loader's "LOADING..." goes to the top corner of a text page
  // no one sees.
  const Hotspot hotspots[kHotspots] = {};
  if (loadfile(record.c_str(), hotspots, persp) != 0) return -1;
  screen = 0;
  initgraphics(mode);
  return 0;
}

void still_view(int16_t persp, int lon_units, int lat_units) {
  begin_view();
  turn();
  show_frame(persp);
  pending_motion(lon_units, lat_units);
  if (mx != 0 || my != 0) {
    turn();
    show_frame(persp);
  }
}

std::vector<DrawnSegment> still_view_segments(int16_t persp, int lon_units, int lat_units) {
  std::vector<DrawnSegment> segments;
  frame_segments = &segments;
  still_view(persp, lon_units, lat_units);
  frame_segments = nullptr;
  return segments;
}

void still_frame(int16_t persp, int lon_units, int lat_units) {
  begin_view();
  turn();
  pending_motion(lon_units, lat_units);
  if (mx != 0 || my != 0) turn();
  show_frame(persp);
}

}  // namespace zel
