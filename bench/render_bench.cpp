// The picture of a view as `zel --output` makes it, in process: the model file loaded, the frame
// drawn, the 4:3 picture, the PNG bytes; each stage alone and the whole, and the PNG's deflate
// settings side by side, the measurement behind the chosen one.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <memory>

#include "bench/bench_view.h"
#include "machine/renderer.h"
#include "picture/display_shape.h"
#include "picture/png_file.h"
#include "viewer/program.h"

namespace {

using zel::picture::IndexedImage;

int16_t mode_arg(const benchmark::State& state) {
  return static_cast<int16_t>(state.range(0));
}

// The view's model loaded for a still view in the mode, in perspective.
void open_still(zel_bench::View& view, int16_t mode) {
  zel::ProgramSettings settings;
  settings.mode = mode;
  zel::open_still(view.machine(), settings, view.model_path());
}

IndexedImage picture_of(zel_bench::View& view, int16_t mode) {
  open_still(view, mode);
  zel::still_view(175, 100);
  return zel::picture::display_shape(zel::machine::render_indexed(view.machine()),
                                     zel::picture::kPictureSize);
}

void BM_Load(benchmark::State& state) {
  zel_bench::View view(mode_arg(state), zel_bench::kMostRecords, 1);
  for (auto _ : state) open_still(view, mode_arg(state));
}

void BM_StillView(benchmark::State& state) {
  zel_bench::View view(mode_arg(state), zel_bench::kMostRecords, 1);
  open_still(view, mode_arg(state));
  for (auto _ : state) zel::still_view(175, 100);
}

void BM_DisplayShape(benchmark::State& state) {
  zel_bench::View view(mode_arg(state), zel_bench::kMostRecords, 1);
  open_still(view, mode_arg(state));
  zel::still_view(175, 100);
  for (auto _ : state) {
    benchmark::DoNotOptimize(zel::picture::display_shape(
        zel::machine::render_indexed(view.machine()), zel::picture::kPictureSize));
  }
}

// The PNG of the picture at a deflate level and strategy; the bytes it took as a counter.
void BM_PngBytes(benchmark::State& state) {
  zel_bench::View view(mode_arg(state), zel_bench::kMostRecords, 1);
  const IndexedImage picture = picture_of(view, mode_arg(state));
  zel::picture::PngOptions options;
  options.deflate_level = static_cast<int>(state.range(1));
  options.deflate_strategy = static_cast<int>(state.range(2));
  size_t bytes = 0;
  for (auto _ : state) bytes = zel::picture::encode_png(picture, options).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The whole path of `zel --output x.png --adapter ... globe.dat` but the process start and the
// file write.
void BM_PictureOfAModel(benchmark::State& state) {
  const int16_t mode = mode_arg(state);
  zel_bench::View view(mode, zel_bench::kMostRecords, 1);
  for (auto _ : state) {
    open_still(view, mode);
    zel::still_view(1, 0);
    const IndexedImage shaped = zel::picture::display_shape(
        zel::machine::render_indexed(view.machine()), zel::picture::kPictureSize);
    benchmark::DoNotOptimize(zel::picture::encode_png(shaped));
  }
}

BENCHMARK(BM_Load)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillView)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayShape)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBytes)
    ->ArgsProduct({{1, 2, 3, 4}, {1, 6, 9}, {Z_DEFAULT_STRATEGY, Z_RLE}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureOfAModel)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
