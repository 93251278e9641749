#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/font.h"
#include "machine/machine.h"
#include "viewer/adapters/adapters.h"
#include "viewer/platform/pc.h"

namespace {

struct Segment {
  int16_t x1, y1, x2, y2, colour;
};

// What one mode draws with and where: its routines, its viewport and its screen.
struct Mode {
  int16_t number;
  void (*draw)(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t);
  void (*display)(int16_t);
  int xcentre, halfht;
  double width, aspect;
  int screen_width, screen_height;
  int16_t colours;  // mode colours drawn: 1 to colours
};

const Mode kModes[] = {
    {1, zel::EGAdraw, zel::EGAdisplay, 400, 175, 480.0, 5.0 / 7, 640, 350, 15},
    {2, zel::CHIdraw, zel::CGAdisplay, 240, 100, 480.0, 5.0 / 12, 480, 200, 1},
    {3, zel::CLOdraw, zel::CGAdisplay, 120, 100, 240.0, 5.0 / 6, 240, 200, 3},
    {4, zel::HERdraw, zel::HERdisplay, 450, 174, 540.0, 9.0 / 14, 720, 348, 1},
};

// A dense globe of 64 latitude circles and 128 meridians, 16384 segments, turned a little and
// projected orthogonally into the mode's viewport, as wide as the viewport.
std::vector<Segment> globe(const Mode& mode) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr int kCircles = 64, kAround = 128;
  const double turn = 0.4, tilt = 0.5;
  const auto project = [&](double latitude, double longitude) {
    const double x = std::cos(latitude) * std::cos(longitude + turn);
    const double y = std::sin(latitude);
    const double z = std::cos(latitude) * std::sin(longitude + turn);
    const double up = y * std::cos(tilt) - z * std::sin(tilt);
    const double r = mode.width / 2;
    return std::pair<int16_t, int16_t>(static_cast<int16_t>(mode.xcentre + x * r),
                                       static_cast<int16_t>(mode.halfht - up * r * mode.aspect));
  };
  std::vector<Segment> segments;
  const auto add = [&](std::pair<int16_t, int16_t> a, std::pair<int16_t, int16_t> b) {
    const int16_t colour = static_cast<int16_t>(segments.size() % mode.colours + 1);
    segments.push_back({a.first, a.second, b.first, b.second, colour});
  };
  for (int c = 0; c < kCircles; ++c) {
    const double latitude = kPi * (c + 1) / (kCircles + 1) - kPi / 2;
    for (int a = 0; a < kAround; ++a) {
      add(project(latitude, 2 * kPi * a / kAround), project(latitude, 2 * kPi * (a + 1) / kAround));
    }
  }
  for (int a = 0; a < kAround; ++a) {
    for (int c = 0; c < kCircles; ++c) {
      const double from = kPi * c / kCircles - kPi / 2, to = kPi * (c + 1) / kCircles - kPi / 2;
      add(project(from, 2 * kPi * a / kAround), project(to, 2 * kPi * a / kAround));
    }
  }
  return segments;
}

int64_t pixels_of(const std::vector<Segment>& segments) {
  int64_t pixels = 0;
  for (const Segment& s : segments)
    pixels += std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1;
  return pixels;
}

void report(benchmark::State& state, const std::vector<Segment>& segments) {
  const double frames = static_cast<double>(state.iterations());
  state.counters["segments"] = benchmark::Counter(frames * static_cast<double>(segments.size()),
                                                  benchmark::Counter::kIsRate);
  state.counters["pixels"] = benchmark::Counter(frames * static_cast<double>(pixels_of(segments)),
                                                benchmark::Counter::kIsRate);
}

// One frame's raster work: every segment through the mode's line routine, then its presentation.
void BM_RasterFrame(benchmark::State& state) {
  const Mode& mode = kModes[state.range(0) - 1];
  const std::vector<Segment> segments = globe(mode);
  Fonts fonts;
  Machine machine(fonts);
  zel::attach_machine(&machine);
  zel::initgraphics(mode.number);
  int16_t page = 0;
  for (auto _ : state) {
    for (const Segment& s : segments) mode.draw(s.x1, s.y1, s.x2, s.y2, s.colour, page);
    mode.display(page);
    page = static_cast<int16_t>(1 - page);
  }
  benchmark::DoNotOptimize(machine.ega.planes_at(0));
  zel::exitgraphics(mode.number);
  zel::attach_machine(nullptr);
  report(state, segments);
}

// The least this frame can cost: the same segments by a textbook integer line walk into a flat
// buffer of one byte a pixel, the size of the mode's drawing area, cleared with memset.
void BM_FlatReference(benchmark::State& state) {
  const Mode& mode = kModes[state.range(0) - 1];
  const std::vector<Segment> segments = globe(mode);
  const int w = mode.screen_width, h = mode.screen_height;
  std::vector<uint8_t> frame(static_cast<size_t>(w) * h);
  for (auto _ : state) {
    for (const Segment& s : segments) {
      int x = s.x1, y = s.y1;
      const int dx = std::abs(s.x2 - x), dy = -std::abs(s.y2 - y);
      const int sx = x < s.x2 ? 1 : -1, sy = y < s.y2 ? 1 : -1;
      int err = dx + dy;
      for (;;) {
        if (static_cast<unsigned>(x) < static_cast<unsigned>(w) &&
            static_cast<unsigned>(y) < static_cast<unsigned>(h)) {
          frame[static_cast<size_t>(y) * w + x] |= static_cast<uint8_t>(s.colour);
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
    benchmark::DoNotOptimize(frame.data());
    std::memset(frame.data(), 0, frame.size());
    benchmark::ClobberMemory();
  }
  report(state, segments);
}

BENCHMARK(BM_RasterFrame)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatReference)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
