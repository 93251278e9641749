// The mesh import of the bunny (34,835 points, 69,666 triangles: over both limits): read, welded,
// simplified to the limits, turned into strokes and model text; whole, in its bounded child, and
// stage by stage.
#include <benchmark/benchmark.h>

#include "import/assimp_reader.h"
#include "import/fit.h"
#include "import/import.h"
#include "import/weld.h"

namespace {

const std::string kBunny = "/usr/share/glmark2/models/bunny.obj";

void BM_ImportBunny(benchmark::State& state) {
  for (auto _ : state) {
    const auto result = zel::import::import_mesh_file_here(kBunny);
    if (!result.ok) state.SkipWithError(result.reason.c_str());
    benchmark::DoNotOptimize(result.model.data());
  }
}
BENCHMARK(BM_ImportBunny)->Unit(benchmark::kMillisecond);

void BM_ImportBunnyBounded(benchmark::State& state) {
  for (auto _ : state) {
    const auto result = zel::import::import_mesh_file(kBunny);
    if (!result.ok) state.SkipWithError(result.reason.c_str());
    benchmark::DoNotOptimize(result.model.data());
  }
}
BENCHMARK(BM_ImportBunnyBounded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBunny(benchmark::State& state) {
  for (auto _ : state) {
    const auto read = zel::import::read_mesh_file(kBunny);
    benchmark::DoNotOptimize(read.mesh.points.data());
  }
}
BENCHMARK(BM_ReadBunny)->Unit(benchmark::kMillisecond);

void BM_FitBunny(benchmark::State& state) {
  const auto welded = zel::import::weld_points(zel::import::read_mesh_file(kBunny).mesh);
  for (auto _ : state) {
    const auto fitted = zel::import::fit_limits(welded, 1.0);
    benchmark::DoNotOptimize(fitted.strokes.data());
  }
}
BENCHMARK(BM_FitBunny)->Unit(benchmark::kMillisecond);

}  // namespace
