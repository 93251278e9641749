#pragma once

// What the benchmarks share: globe model files from the model generator, a view of one of them on
// a fresh machine in one mode, and the segments that view's frames draw.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/font.h"
#include "machine/machine.h"
#include "machine/model_limits.h"

namespace zel_bench {

using zel::machine::Fonts;
using zel::machine::Machine;

// The largest model the format allows.
constexpr int kMostRecords = zel::machine::kMostModelRecords;

// The drawing target of a mode: EGA page, CGA frame buffer of either layout, Hercules page.
struct Target {
  int width, height;
};
Target target_of(int16_t mode);

// One segment as DRAW receives it.
struct Segment {
  int16_t x1, y1, x2, y2, colour;
};

// The number of pixels a segment covers, both end points included.
int64_t pixels_of(const std::vector<Segment>& segments);

// A view of the globe model with `records` line records (and points in proportion, all 5461 at
// 16383 records), loaded by the viewer's loader in `mode` on a machine of its own, in graphics
// mode, the way a view starts. It cycles through a fixed set of viewing directions, one a frame.
class View {
 public:
  View(int16_t mode, int records, int16_t perspective);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // One whole frame: the matrix of the next direction, plot (every segment through DRAW, then
  // DISPLAY), and the page flip.
  void frame();
  // The matrix build and plot of the next direction with DRAW and DISPLAY doing nothing: the
  // projection and the walk of the line records alone.
  void projection_frame();
  // The raster work of the next direction's frame alone: its segments through DRAW, then DISPLAY.
  void raster_frame();

  // The segments each direction's frame draws, as plot hands them to DRAW.
  const std::vector<std::vector<Segment>>& segments() const { return segments_; }
  // Per frame, averaged over the directions.
  double segments_per_frame() const;
  double pixels_per_frame() const;
  int16_t points() const;
  const std::string& model_path() const { return model_path_; }
  Machine& machine() { return *machine_; }

 private:
  void set_direction(size_t k);

  Fonts fonts_;
  std::unique_ptr<Machine> machine_;
  int16_t mode_;
  int16_t perspective_;
  std::string model_path_;
  std::vector<std::vector<Segment>> segments_;
  size_t next_ = 0;
};

}  // namespace zel_bench
