// Frame benchmarks per mode and projection: the whole frame, its raster work alone, and the
// reference that draws the same segments into a flat buffer; the loader and the renderer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_view.h"
#include "machine/renderer.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/options_screen.h"

namespace {

using namespace zel::machine;

using zel_bench::Segment;
using zel_bench::View;

void count(benchmark::State& state, double segments, double pixels) {
  const double frames = static_cast<double>(state.iterations());
  state.counters["segments"] = benchmark::Counter(frames * segments, benchmark::Counter::kIsRate);
  state.counters["pixels"] = benchmark::Counter(frames * pixels, benchmark::Counter::kIsRate);
  state.counters["px/frame"] = pixels;
}

int16_t mode_arg(const benchmark::State& state) {
  return static_cast<int16_t>(state.range(0));
}
int16_t perspective_arg(const benchmark::State& state) {
  return static_cast<int16_t>(state.range(1));
}

// One whole frame of a view: matrix build, plot with every segment through DRAW, DISPLAY.
void BM_Frame(benchmark::State& state) {
  View view(mode_arg(state), static_cast<int>(state.range(2)), perspective_arg(state));
  for (auto _ : state) view.frame();
  benchmark::DoNotOptimize(view.machine().generation);
  count(state, view.segments_per_frame(), view.pixels_per_frame());
}

// The raster work of the same frames: their segments through DRAW, then DISPLAY.
void BM_Raster(benchmark::State& state) {
  View view(mode_arg(state), zel_bench::kMostRecords, perspective_arg(state));
  for (auto _ : state) view.raster_frame();
  benchmark::DoNotOptimize(view.machine().generation);
  count(state, view.segments_per_frame(), view.pixels_per_frame());
}

// The projection of the same frames with DRAW and DISPLAY doing nothing.
void BM_Projection(benchmark::State& state) {
  View view(mode_arg(state), zel_bench::kMostRecords, perspective_arg(state));
  for (auto _ : state) view.projection_frame();
  benchmark::DoNotOptimize(zel::pixel);
  state.counters["points"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * view.points(), benchmark::Counter::kIsRate);
}

// A textbook integer line walk in all eight directions, both end points set, each pixel ORed into
// a buffer of one byte a pixel. Clip checks each pixel against the buffer.
template <bool Clip>
void walk(uint8_t* frame, int w, int h, const Segment& s) {
  int x = s.x1, y = s.y1;
  const int dx = std::abs(s.x2 - x), dy = -std::abs(s.y2 - y);
  const int sx = x < s.x2 ? 1 : -1, sy = y < s.y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (!Clip || (static_cast<unsigned>(x) < static_cast<unsigned>(w) &&
                  static_cast<unsigned>(y) < static_cast<unsigned>(h))) {
      frame[y * w + x] |= static_cast<uint8_t>(s.colour);
    }
    if (x == s.x2 && y == s.y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// The least a frame of this picture can cost: the same segments walked into a flat buffer of the
// mode's drawing size, which memset then clears. A segment with an end point outside the buffer
// is walked with a check per pixel, as the raster routines do.
void BM_Reference(benchmark::State& state) {
  const View view(mode_arg(state), zel_bench::kMostRecords, perspective_arg(state));
  const zel_bench::Target target = zel_bench::target_of(mode_arg(state));
  const int w = target.width, h = target.height;
  std::vector<uint8_t> buffer(static_cast<size_t>(w) * h);
  uint8_t* frame = buffer.data();
  const auto inside = [&](int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(w) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(h);
  };
  size_t next = 0;
  for (auto _ : state) {
    for (const Segment& s : view.segments()[next]) {
      if (inside(s.x1, s.y1) && inside(s.x2, s.y2)) {
        walk<false>(frame, w, h, s);
      } else {
        walk<true>(frame, w, h, s);
      }
    }
    benchmark::DoNotOptimize(frame);
    std::memset(frame, 0, buffer.size());
    benchmark::ClobberMemory();
    next = (next + 1) % view.segments().size();
  }
  count(state, view.segments_per_frame(), view.pixels_per_frame());
}

// The loader on the largest model file: read, checked, normalised for the mode, then freed.
void BM_Load(benchmark::State& state) {
  View view(mode_arg(state), zel_bench::kMostRecords, 1);
  const std::string& path = view.model_path();
  char fname[zel::kFnameSize] = {};
  fname[0] = static_cast<char>(zel::kFnameSize - 3);
  fname[1] = static_cast<char>(path.size());
  path.copy(fname + 2, path.size());
  zel::Hotspot hotspots[zel::kHotspots] = {};
  hotspots[7] = {17, 17, 3};
  for (auto _ : state) {
    if (zel::loadfile(fname, hotspots, 1) != 0) {
      state.SkipWithError("the model was refused");
      break;
    }
  }
  state.counters["records"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * zel_bench::kMostRecords,
                         benchmark::Counter::kIsRate);
}

// The renderer turning the visible display, a frame of the largest model, into the RGB image.
void BM_Render(benchmark::State& state) {
  View view(mode_arg(state), zel_bench::kMostRecords, 1);
  view.frame();
  view.frame();
  for (auto _ : state) {
    const std::vector<uint8_t> rgb = zel::picture::rgb_bytes(render_indexed(view.machine()));
    benchmark::DoNotOptimize(rgb.data());
  }
}

void frame_args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "persp", "records"});
  for (int mode = 1; mode <= 4; ++mode) {
    for (const int records : {1000, 4000}) b->Args({mode, 1, records});
    for (const int perspective : {0, 1}) b->Args({mode, perspective, zel_bench::kMostRecords});
  }
}

void mode_and_projection(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "persp"});
  for (int mode = 1; mode <= 4; ++mode) {
    for (const int perspective : {0, 1}) b->Args({mode, perspective});
  }
}

BENCHMARK(BM_Frame)->Apply(frame_args)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raster)->Apply(mode_and_projection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Projection)->Apply(mode_and_projection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference)->Apply(mode_and_projection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->ArgName("mode")->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)->ArgName("mode")->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
