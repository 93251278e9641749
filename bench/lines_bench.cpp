// The lines of a page (drawing::lines_of) of a geodesic sphere of about 1M triangles with 1% noise,
// imported at its full resolution as a page imports it, at view 20,30 in perspective: the whole
// hidden-line step, and its stages that work on the mesh alone (its edges, the closed parts'
// windings, the cover grid of the view).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "bench/sphere_file.h"
#include "drawing/lines.h"
#include "hidden/cover_grid.h"
#include "hidden/mesh_edges.h"
#include "hidden/outlines.h"
#include "import/full_mesh.h"
#include "viewer/program.h"

namespace {

constexpr int kSphereTriangles = 1000000;

// The sphere's model, made once: imported as a page imports it.
const zel::drawing::Model& sphere_model() {
  static const zel::drawing::Model model = [] {
    const std::string& path = zel_bench::sphere_file(kSphereTriangles);
    const zel::import::FullMeshResult imported = zel::import::full_mesh_here(path);
    if (!imported.problem.empty()) {
      throw std::runtime_error("the sphere was not imported: " + imported.problem);
    }
    return imported.model;
  }();
  return model;
}

zel::drawing::View page_view() {
  return {zel::units_of_degrees(20) * zel::drawing::kRadiansPerStep,
          zel::units_of_degrees(30) * zel::drawing::kRadiansPerStep, true};
}

// The stages on one thread, and on as many as they take (0).
unsigned threads(const benchmark::State& state, int arg = 0) {
  return static_cast<unsigned>(state.range(arg));
}
void on_threads(benchmark::internal::Benchmark* b) {
  b->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

std::vector<zel::hidden::ModelPoint> own_points(const zel::drawing::Model& model) {
  std::vector<zel::hidden::ModelPoint> own(model.point_count());
  for (std::size_t k = 0; k < own.size(); ++k) {
    own[k] = {model.points[3 * k], model.points[3 * k + 1], model.points[3 * k + 2]};
  }
  return own;
}

// The whole step, with the parts behind faces dropped (remove) or kept (dashed), each page's fresh
// memory as a page has it.
void BM_LinesOfSphere(benchmark::State& state) {
  const zel::drawing::Model& model = sphere_model();
  const auto mode =
      state.range(0) == 0 ? zel::drawing::Hidden::remove : zel::drawing::Hidden::dashed;
  std::size_t visible = 0;
  for (auto _ : state) {
    const zel::drawing::Lines lines =
        zel::drawing::lines_of(model, page_view(), mode, threads(state, 1));
    visible = lines.visible.size();
    benchmark::DoNotOptimize(lines.visible.data());
  }
  state.counters["records"] = static_cast<double>(model.records.size());
  state.counters["visible"] = static_cast<double>(visible);
}
BENCHMARK(BM_LinesOfSphere)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"dashed", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MeshEdgesSphere(benchmark::State& state) {
  const zel::drawing::Model& model = sphere_model();
  for (auto _ : state) {
    const auto edges = zel::hidden::mesh_edges_of(model.faces(), threads(state));
    benchmark::DoNotOptimize(edges.data());
  }
}
BENCHMARK(BM_MeshEdgesSphere)->Apply(on_threads);

void BM_ClosedWindingsSphere(benchmark::State& state) {
  const zel::drawing::Model& model = sphere_model();
  const auto edges = zel::hidden::mesh_edges_of(model.faces());
  const auto own = own_points(model);
  for (auto _ : state) {
    const auto windings = zel::hidden::closed_windings(own, model.faces(), edges, threads(state));
    benchmark::DoNotOptimize(windings.data());
  }
}
BENCHMARK(BM_ClosedWindingsSphere)->Apply(on_threads);

// The grid of the view's triangles, the closed sphere's back faces culled.
void BM_CoverGridSphere(benchmark::State& state) {
  const zel::drawing::Model& model = sphere_model();
  const auto edges = zel::hidden::mesh_edges_of(model.faces());
  const auto windings = zel::hidden::closed_windings(own_points(model), model.faces(), edges);
  const auto view = zel::drawing::view_points(model.points, page_view());
  std::vector<int8_t> turns;
  zel::hidden::triangle_turns(view, model.faces(), turns);
  for (auto _ : state) {
    zel::hidden::CoverGrid grid;
    zel::hidden::build_cover_grid(view, model.faces(), grid, windings, turns, threads(state));
    benchmark::DoNotOptimize(grid.cell_entries.data());
  }
}
BENCHMARK(BM_CoverGridSphere)->Apply(on_threads);

}  // namespace
