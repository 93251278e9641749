/*
 * Puts the viewer on a generated globe model and runs its drawing whole or in parts, so that each
 * part can be timed. The constructor loads the model, records each direction's segments by
 * swapping the DRAW and DISPLAY routines, and only then enters graphics mode. The frame methods
 * afterwards share one direction counter, so each call moves on to the next view. The viewer's
 * model, matrix and routines are globals, so only one View may be alive at a time.
 */
#include "bench/bench_view.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "tools/model_generator.h"
#include "viewer/adapters/adapters.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/options_screen.h"
#include "viewer/platform/pc.h"
#include "viewer/projection.h"
#include "viewer/viewing_loop.h"

namespace zel_bench {

namespace {

// Sixteen viewing directions a little apart, as a turning view passes them.
constexpr int kDirections = 16;
// Runs from 0.35 to 0.65 over the sixteen directions, while the longitude runs from 0.2 to 0.95.
double latitude_of(size_t k) {
  return 0.35 + 0.02 * static_cast<double>(k);
}
double longitude_of(size_t k) {
  return 0.2 + 0.05 * static_cast<double>(k);
}

// The model files written for this run, by record count; removed when the program ends.
class ModelFiles {
 public:
  ~ModelFiles() {
    for (const auto& [records, path] : paths_) std::filesystem::remove(path);
  }
  // Writes the file on the first request for a count; later views reuse it.
  const std::string& path(int records) {
    auto found = paths_.find(records);
    if (found != paths_.end()) return found->second;
    // Multiplying before dividing keeps the proportion in integers: 5461 * 4000 / 16383 = 1333,
    // where dividing first would give 0.
    const int points = std::max(zel_tools::kFewestPoints,
                                zel_tools::kMostPoints * records / zel_tools::kMostRecords);
    // Short enough for the viewer's file-name record.
    const std::string path =
        "/tmp/zelbench-" + std::to_string(::getpid()) + "-" + std::to_string(records) + ".dat";
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // loader opens it.
    std::ofstream(path, std::ios::binary) << zel_tools::globe_model(points, records);
    return paths_.emplace(records, path).first->second;
  }

 private:
  std::map<int, std::string> paths_;
};

ModelFiles model_files;

// DRAW's parameters have no room for a destination, so capture_segment finds it here; it must be
// set before plot runs.
std::vector<Segment>* capture = nullptr;
void capture_segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t) {
  capture->push_back({x1, y1, x2, y2, colour});
}
void no_draw(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
void no_display(int16_t) {}

}  // namespace

Target target_of(int16_t mode) {
  switch (mode) {
    case 1:
      return {640, 350};
    case 2:
      return {480, 200};
    case 3:
      return {240, 200};
    default:
      return {720, 348};
  }
}

// The longer axis decides: (0,0) to (10,4) covers 11 pixels, and a single point covers 1.
int64_t pixels_of(const std::vector<Segment>& segments) {
  int64_t pixels = 0;
  for (const Segment& s : segments)
    pixels += std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1;
  return pixels;
}

View::View(int16_t mode, int records, int16_t perspective)
    : machine_(std::make_unique<Machine>(fonts_)),
      mode_(mode),
      perspective_(perspective),
      model_path_(model_files.path(records)) {
  zel::attach_machine(machine_.get());
  const std::string& path = model_path_;
  char fname[zel::kFnameSize] = {};
  // The 3 bytes are the two leading size bytes and the closing zero, which the zeroed array
  // supplies since copy() adds none.
  if (path.size() + 3 > sizeof fname) throw std::runtime_error("model path too long: " + path);
  fname[0] = static_cast<char>(zel::kFnameSize - 3);
  fname[1] = static_cast<char>(path.size());
  path.copy(fname + 2, path.size());
  zel::Hotspot hotspots[zel::kHotspots] = {};
  hotspots[7] = {17, 17, 3};
  zel::gmode(mode);
  if (zel::loadfile(fname, hotspots, perspective) != 0) {
    throw std::runtime_error("the viewer refused the model " + path);
  }

  // What each direction's frame hands to DRAW, caught on the way.
  const zel::DrawRoutine draw = zel::DRAW;
  // Both routines are put back after the capture, because frame() and raster_frame() draw through
  // them.
  const zel::DisplayRoutine display = zel::DISPLAY;
  zel::DRAW = capture_segment;
  zel::DISPLAY = no_display;
  for (size_t k = 0; k < kDirections; ++k) {
    set_direction(k);
    segments_.emplace_back();
    // Taken anew each pass, since growing segments_ can move its elements.
    capture = &segments_.back();
    zel::plot(zel::tr, zel::np, zel::points, zel::nl, zel::lines, zel::pixel, 0, perspective_);
  }
  capture = nullptr;
  zel::DRAW = draw;
  zel::DISPLAY = display;

  zel::drawing_page = 0;
  zel::initgraphics(mode);
}

// Graphics mode is left while the machine is still attached; machine_ itself is destroyed after
// this body.
View::~View() {
  zel::exitgraphics(mode_);
  zel::free_model();
  zel::attach_machine(nullptr);
}

// The angles go in before build_matrix, which takes no arguments, and the matrix must be ready
// before plot.
void View::set_direction(size_t k) {
  zel::lat = latitude_of(k);
  zel::lon = longitude_of(k);
  zel::build_matrix();
}

void View::frame() {
  set_direction(next_);
  zel::plot(zel::tr, zel::np, zel::points, zel::nl, zel::lines, zel::pixel, zel::drawing_page,
            perspective_);
  // The pages alternate 0, 1, 0, so the next frame is drawn on the page not just shown.
  zel::drawing_page = static_cast<int16_t>(zel::drawing_page == 0 ? 1 : 0);
  next_ = (next_ + 1) % kDirections;
}

// The page is not flipped, as nothing is drawn. Swapping the routines is part of each timed call.
void View::projection_frame() {
  const zel::DrawRoutine draw = zel::DRAW;
  const zel::DisplayRoutine display = zel::DISPLAY;
  zel::DRAW = no_draw;
  zel::DISPLAY = no_display;
  set_direction(next_);
  zel::plot(zel::tr, zel::np, zel::points, zel::nl, zel::lines, zel::pixel, zel::drawing_page,
            perspective_);
  zel::DRAW = draw;
  zel::DISPLAY = display;
  next_ = (next_ + 1) % kDirections;
}

// Replays the recorded segments without building a matrix, and calls DISPLAY itself because plot
// is not there to do it.
void View::raster_frame() {
  for (const Segment& s : segments_[next_])
    zel::DRAW(s.x1, s.y1, s.x2, s.y2, s.colour, zel::drawing_page);
  zel::DISPLAY(zel::drawing_page);
  zel::drawing_page = static_cast<int16_t>(zel::drawing_page == 0 ? 1 : 0);
  next_ = (next_ + 1) % kDirections;
}

// A plain mean over the directions, so rates worked out from it are exact only for whole cycles of
// sixteen frames.
double View::segments_per_frame() const {
  double total = 0;
  for (const auto& frame : segments_) total += static_cast<double>(frame.size());
  return total / static_cast<double>(segments_.size());
}

// Counts full segment lengths, including any stretch that falls outside the drawing target.
double View::pixels_per_frame() const {
  double total = 0;
  for (const auto& frame : segments_) total += static_cast<double>(pixels_of(frame));
  return total / static_cast<double>(segments_.size());
}

int16_t View::points() const {
  return zel::np;
}

}  // namespace zel_bench
