// Vector pictures: a frame with its segments handed to a list as well as to DRAW, and the SVG
// document made of them, against the same frame without the list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_view.h"
#include "machine/phosphor.h"
#include "vector/frame_drawing.h"
#include "vector/svg.h"
#include "viewer/projection.h"
#include "viewer/viewing_loop.h"

namespace {

using zel_bench::View;

// The whole frame as BM_Frame draws it, the segments also kept (the list on: 1) or not (0).
void BM_FrameKept(benchmark::State& state) {
  View view(static_cast<int16_t>(state.range(0)), zel_bench::kMostRecords, 1);
  std::vector<zel::DrawnSegment> kept;
  zel::frame_segments = state.range(1) != 0 ? &kept : nullptr;
  for (auto _ : state) view.frame();
  zel::frame_segments = nullptr;
  benchmark::DoNotOptimize(view.machine().generation);
}

// The SVG document of the frame's segments: joined into strokes, placed, written as text.
void BM_Svg(benchmark::State& state) {
  const int16_t mode = static_cast<int16_t>(state.range(0));
  View view(mode, zel_bench::kMostRecords, 1);
  std::vector<zel::DrawnSegment> kept;
  zel::frame_segments = &kept;
  view.frame();
  zel::frame_segments = nullptr;
  const std::vector<zel::DrawnSegment>& segments = kept;
  const std::string readout = zel::readout_text(zel::lat, zel::lon);
  size_t bytes = 0;
  for (auto _ : state) {
    const zel::vector::Drawing d =
        zel::vector::drawing_of_frame(mode, segments, readout, zel::machine::Phosphor::white);
    const std::string svg = zel::vector::svg_of(d, 1280, 960);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["segments"] = static_cast<double>(kept.size());
}

BENCHMARK(BM_FrameKept)
    ->ArgNames({"mode", "kept"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Svg)->ArgName("mode")->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
