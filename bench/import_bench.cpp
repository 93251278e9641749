// The mesh import of the bunny (34,835 points, 69,666 triangles: over both limits): read, welded,
// simplified to the limits, turned into strokes and model text; whole, in its bounded child, and
// stage by stage.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sphere_file.h"
#include "import/assimp_reader.h"
#include "import/edges.h"
#include "import/fit.h"
#include "import/full_mesh.h"
#include "import/import.h"
#include "import/obj_reader.h"
#include "import/stl_reader.h"
#include "import/strokes.h"
#include "import/weld.h"

namespace {

const std::string kBunny = "/usr/share/glmark2/models/bunny.obj";

// At the default angle and at 40 degrees, the angle that makes a scan a line drawing: the
// simplification is searched once, at the default angle, whatever the angle.
void BM_ImportBunny(benchmark::State& state) {
  zel::import::ImportOptions options;
  options.angle = static_cast<double>(state.range(0));
  for (auto _ : state) {
    const auto result = zel::import::import_mesh_file_here(kBunny, options);
    if (!result.ok()) state.SkipWithError(std::string(result.sentence()).c_str());
    benchmark::DoNotOptimize(result.ok() ? result->model.data() : nullptr);
  }
}
BENCHMARK(BM_ImportBunny)->ArgName("angle")->Arg(1)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_ImportBunnyBounded(benchmark::State& state) {
  for (auto _ : state) {
    const auto result = zel::import::import_mesh_file(kBunny);
    if (!result.ok()) state.SkipWithError(std::string(result.sentence()).c_str());
    benchmark::DoNotOptimize(result.ok() ? result->model.data() : nullptr);
  }
}
BENCHMARK(BM_ImportBunnyBounded)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bunny read by our OBJ reader, as the import reads it.
void BM_ReadBunny(benchmark::State& state) {
  for (auto _ : state) {
    const auto read = zel::import::read_obj_file(kBunny);
    if (!read.ok()) state.SkipWithError(std::string(read.sentence()).c_str());
    benchmark::DoNotOptimize(read.ok() ? read->mesh.points.data() : nullptr);
  }
}
BENCHMARK(BM_ReadBunny)->Unit(benchmark::kMillisecond);

void BM_FitBunny(benchmark::State& state) {
  const auto welded = zel::import::weld_points(zel::import::read_obj_file(kBunny)->mesh);
  for (auto _ : state) {
    const auto fitted = zel::import::fit_limits(welded, static_cast<double>(state.range(0)));
    benchmark::DoNotOptimize(fitted.strokes.data());
  }
}
BENCHMARK(BM_FitBunny)->ArgName("angle")->Arg(1)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

// The stages on geodesic spheres with 1% noise (as `make compare` measures them against f3d), of
// about 100k and 1M triangles: the binary STL read with its weld, the fit (a clustering first,
// then edge collapse to the limits, the feature edges and strokes of each trial), and the whole
// import. Cost grows about linearly with the triangles in the read and in the clustering; the
// edge collapse and the strokes work on a mesh a few times the limits, whatever the file.
namespace {

using zel_bench::sphere_file;

void BM_ReadStlSphere(benchmark::State& state) {
  const std::string& path = sphere_file(state.range(0));
  for (auto _ : state) {
    const auto read = zel::import::read_binary_stl(path);
    if (!read.ok()) state.SkipWithError(std::string(read.sentence()).c_str());
    benchmark::DoNotOptimize(read.ok() ? read->mesh.points.data() : nullptr);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadStlSphere)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FitSphere(benchmark::State& state) {
  const auto read = zel::import::read_binary_stl(sphere_file(state.range(0)));
  for (auto _ : state) {
    const auto fitted = zel::import::fit_limits(read->mesh, 1.0);
    if (!fitted.problem.empty()) state.SkipWithError(fitted.problem.c_str());
    benchmark::DoNotOptimize(fitted.strokes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FitSphere)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ImportSphere(benchmark::State& state) {
  const std::string& path = sphere_file(state.range(0));
  for (auto _ : state) {
    const auto result = zel::import::import_mesh_file_here(path);
    if (!result.ok()) state.SkipWithError(std::string(result.sentence()).c_str());
    benchmark::DoNotOptimize(result.ok() ? result->model.data() : nullptr);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportSphere)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The page's import worker on the same spheres: the mesh at its full resolution (read, weld,
// feature edges, strokes, drawing), and its feature edges and strokes alone.
void BM_FullMeshSphere(benchmark::State& state) {
  const std::string& path = sphere_file(state.range(0));
  for (auto _ : state) {
    const auto result = zel::import::full_mesh_here(path);
    if (!result.problem.empty()) state.SkipWithError(result.problem.c_str());
    benchmark::DoNotOptimize(result.model.points.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullMeshSphere)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FeatureEdgesSphere(benchmark::State& state) {
  const auto read = zel::import::read_binary_stl(sphere_file(state.range(0)));
  for (auto _ : state) {
    const auto edges = zel::import::feature_edges(read->mesh, 1.0);
    benchmark::DoNotOptimize(edges.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FeatureEdgesSphere)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StrokesSphere(benchmark::State& state) {
  const auto read = zel::import::read_binary_stl(sphere_file(state.range(0)));
  const auto edges = zel::import::feature_edges(read->mesh, 1.0);
  for (auto _ : state) {
    const auto strokes = zel::import::strokes_of(edges, read->mesh.points.size());
    benchmark::DoNotOptimize(strokes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrokesSphere)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
