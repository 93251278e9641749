// The viewing loop: mouse motion turns the model frame by frame until a button is pressed, and the
// readout beside the picture follows every frame.
#include "viewer/viewing_loop.h"

#include <cmath>
#include <cstdio>

#include "machine/regs.h"
#include "viewer/adapters/adapters.h"
#include "viewer/display_modes.h"
#include "viewer/hidden_lines.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/platform/dos.h"
#include "viewer/platform/events.h"
#include "viewer/platform/mouse.h"
#include "viewer/platform/pc.h"
#include "viewer/platform/stdio.h"
#include "viewer/platform/watch.h"
#include "viewer/projection.h"
#include "viewer/viewport.h"

namespace zel {

double lat, lon;
int16_t view_persp = 1;
double mxfactor, myfactor;
int16_t mx, my;
uint16_t button;
int16_t drawing_page;
uint16_t cga;
uint16_t noherc;
bool readout_shown = true;
const char* watched_model = nullptr;
HiddenLineState hidden_state;

namespace {

constexpr double kDegreesPerRadian = 57.296;

bool opening_at_angles = false;
int opening_lon_units = 1;
int opening_lat_units = 0;
constexpr char kReadout[] = "Latitude:\n%6d\xF8\n\nLongitude:\n%6d\xF8";

// Whole degrees, halves rounded up. An angle whose degrees leave the 16-bit range reads as the
// nearest end of that range.
int degrees(double angle) {
  const double value = std::floor(kDegreesPerRadian * angle + 0.5);
  if (value >= 32767.0) return 32767;
  if (value <= -32768.0) return -32768;
  return static_cast<int>(value);
}

// The watched file read again: the new model drawn at the angles of the last frame, on the next
// page as any frame.
void reread(int16_t persp) {
  std::string why;
  if (!reload_model(watched_model, persp, why)) {
    file_problem(why);
    return;
  }
  file_problem("");
  show_frame(persp);
}

constexpr uint16_t kF10Key = 0x4400;
constexpr uint16_t kHomeKey = 0x4700;

std::string zoom_words() {
  char text[32];
  std::snprintf(text, sizeof text, "zoom %.3g", zoom);
  return text;
}

std::string hidden_words() {
  return std::string("hidden lines ") + hidden_lines_name(hidden_state.mode);
}

// The view keys that came since the last pass, in order: F10 the next way of drawing hidden
// lines, the others the zoom. What they changed is said; whether the frame needs drawing again is
// returned.
bool take_view_keys() {
  bool hidden_asked = false;
  bool zoom_asked = false;
  bool changed = false;
  for (uint16_t key = program_events().view_key(); key != 0; key = program_events().view_key()) {
    if (key == kF10Key) {
      hidden_state.mode = next_hidden_lines(hidden_state.mode);
      hidden_asked = changed = true;
      continue;
    }
    if (key != '+' && key != '-' && key != '0' && key != kHomeKey) continue;
    const double next = zoom_after_key(zoom, key);
    zoom_asked = true;
    changed = changed || next != zoom;
    zoom = next;
  }
  if (hidden_asked && zoom_asked) {
    program_events().view_changed(hidden_words() + ", " + zoom_words());
  } else if (hidden_asked) {
    program_events().view_changed(hidden_words());
  } else if (zoom_asked) {
    program_events().view_changed(zoom_words());
  }
  return changed;
}

}  // namespace

std::string view_state_words() {
  std::string words;
  if (hidden_state.mode != HiddenLines::show) words = hidden_words();
  if (zoom != 1.0) words += (words.empty() ? "" : ", ") + zoom_words();
  return words;
}

void reset_view_state() {
  lat = lon = 0.0;
  view_persp = 1;
  mxfactor = myfactor = 0.0;
  mx = my = 0;
  button = 0;
  drawing_page = 0;
  cga = noherc = 0;
  readout_shown = true;
  watched_model = nullptr;
  hidden_state = HiddenLineState{};
  zoom = 1.0;
  opening_at_angles = false;
  opening_lon_units = 1;
  opening_lat_units = 0;
}

void print_readout(double latitude, double longitude, int16_t page) {
  if (noherc == 0 || !readout_shown) return;
  machine::Regs r;
  r.ah = 0x02;
  r.bh = static_cast<uint8_t>(cga != 0 ? 0 : page);
  r.dh = 10;
  r.dl = 0;
  int86(0x10, r);
  zel::printf(kReadout, degrees(latitude), degrees(longitude));
}

std::string readout_text(double latitude, double longitude) {
  char text[64];
  std::snprintf(text, sizeof text, kReadout, degrees(latitude), degrees(longitude));
  return text;
}

void set_mode(int16_t mode) {
  gmode(mode);
  cga = mode == 2 || mode == 3 ? 1 : 0;
  noherc = mode != 4 ? 1 : 0;
}

void begin_view() {
  mxfactor = 0.003;
  myfactor = -0.003;
  mx = 1;
  my = 0;
  lat = 0.0;
  lon = 0.0;
}

void turn() {
  lon = mx * mxfactor + lon;
  lat = my * myfactor + lat;
}

void show_frame(int16_t persp) {
  build_matrix();
  plot(tr, np, points, nl, lines, pixel, drawing_page, persp, &hidden_state);
  print_readout(lat, lon, drawing_page);
  drawing_page = drawing_page == 0 ? 1 : 0;
}

void open_next_view_at(int lon_units, int lat_units) {
  opening_at_angles = true;
  opening_lon_units = lon_units;
  opening_lat_units = lat_units;
}

void view(int16_t mode, int16_t persp) {
  view_persp = persp;
  mouse_motion(mx, my);
  begin_view();
  // A view that starts unlike a plain one (--hidden, --zoom, or keys in an earlier view) says so.
  if (const std::string words = view_state_words(); !words.empty()) {
    program_events().view_changed(words);
  }
  if (opening_at_angles) {
    // The first frame, then the rest of the way as the loop's next motion.
    opening_at_angles = false;
    turn();
    show_frame(persp);
    mx = static_cast<int16_t>(opening_lon_units - 1);
    my = static_cast<int16_t>(-opening_lat_units);
  }

  for (;;) {
    if (mx != 0 || my != 0) {
      turn();
      show_frame(persp);
    }
    int16_t x = 0;
    int16_t y = 0;
    button = mouse_status(x, y);
    mouse_motion(mx, my);
    if (button != 0) break;
    if (watched_model != nullptr && file_changed()) reread(persp);
    if (take_view_keys()) show_frame(persp);
  }
  exitgraphics(mode);
}

}  // namespace zel
