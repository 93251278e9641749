// Hidden lines: the visibility step of a frame, that is everything between the projection and the
// drawing (the faces' points in floating point, the grid of the triangles, the parts behind the
// faces of every record's segment, the outline). The bunny fitted to the limits as zel imports it,
// in both projections; then tori of three sizes, to show how the cost grows with edges and faces.
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "hidden/cover_grid.h"
#include "hidden/mesh_edges.h"
#include "hidden/outlines.h"
#include "import/import.h"
#include "machine/font.h"
#include "machine/machine.h"
#include "viewer/display_modes.h"
#include "viewer/hidden_lines.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/options_screen.h"
#include "viewer/platform/model_files.h"
#include "viewer/platform/pc.h"
#include "viewer/projection.h"
#include "viewer/viewing_loop.h"

namespace {

const std::string kBunny = "/usr/share/glmark2/models/bunny.obj";

zel::MeshOutcome bunny_reader(const std::string& path, std::string& text, std::string& reason,
                              std::string* faces) {
  zel::import::ImportOptions options;
  options.faces = true;
  zel::import::ImportResult r = zel::import::import_mesh_file_here(path, options);
  if (!r.ok()) {
    reason = r.problem().sentence;
    return zel::MeshOutcome::refused;
  }
  text = std::move(r->model);
  if (faces != nullptr) *faces = std::move(r->faces);
  return zel::MeshOutcome::imported;
}

void no_draw(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
void no_display(int16_t) {}

const zel::machine::Fonts& fonts() {
  static const zel::machine::Fonts loaded = [] {
    std::string error;
    auto f = zel::machine::load_system_fonts(error);
    if (!f) throw std::runtime_error(error);
    return std::move(*f);
  }();
  return loaded;
}

void BM_HiddenBunny(benchmark::State& state) {
  const auto persp = static_cast<int16_t>(state.range(0));
  zel::machine::Machine machine(fonts());
  zel::attach_machine(&machine);
  zel::gmode(1);
  zel::mesh_reader = bunny_reader;
  std::string record(2, '\0');
  record += kBunny;
  zel::Hotspot hotspots[zel::kHotspots] = {};
  if (zel::loadfile(record.c_str(), hotspots, persp) != 0) {
    state.SkipWithError("the bunny was not loaded");
    return;
  }
  zel::lat = 0.35;
  zel::lon = 0.52;
  zel::build_matrix();
  zel::DRAW = no_draw;
  zel::DISPLAY = no_display;
  zel::plot(zel::tr, zel::np, zel::points, zel::nl, zel::lines, zel::pixel, 0, persp);
  zel::HiddenLineState& lines = zel::hidden_state;
  const zel::HiddenFrame& frame = lines.work.frame;
  for (auto _ : state) {
    zel::find_hidden_frame(lines, zel::tr, zel::nl, zel::lines, zel::pixel, persp);
    benchmark::DoNotOptimize(frame.parts.data());
  }
  std::size_t hidden = 0;
  for (const auto& s : frame.segments) hidden += s.count != 0;
  std::size_t borders = 0;
  for (const auto& e : lines.mesh.edges) borders += e.faces_sharing == 1;
  state.counters["borders"] = static_cast<double>(borders);
  state.counters["faces"] = static_cast<double>(lines.mesh.faces().size());
  state.counters["segments"] = static_cast<double>(frame.segments.size());
  state.counters["partly_hidden"] = static_cast<double>(hidden);
  zel::mesh_reader = nullptr;
  zel::free_model();
  zel::attach_machine(nullptr);
}
BENCHMARK(BM_HiddenBunny)->Arg(1)->Arg(0)->ArgName("perspective")->Unit(benchmark::kMillisecond);

// A torus of `around` x around/2 quads seen orthogonally from above and to the side, about 400
// pixels across: every edge's hidden parts and the outline.
void BM_HiddenTorus(benchmark::State& state) {
  const int around = static_cast<int>(state.range(0));
  const int across = around / 2;
  const double pi = 3.14159265358979323846;
  std::vector<zel::hidden::ViewPoint> view;
  std::vector<zel::hidden::ModelPoint> model;
  const double tilt = 0.5;
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < across; ++j) {
      const double u = 2 * pi * i / around, v = 2 * pi * j / across;
      const double x = (2 + 0.7 * std::cos(v)) * std::cos(u);
      const double y = (2 + 0.7 * std::cos(v)) * std::sin(u);
      const double z = 0.7 * std::sin(v);
      model.push_back({x, y, z});
      view.push_back({320 + 70 * x, 175 - 70 * (z * std::cos(tilt) + y * std::sin(tilt)),
                      y * std::cos(tilt) - z * std::sin(tilt)});
    }
  }
  std::vector<uint32_t> indices, starts{0};
  const auto at = [&](int i, int j) {
    return static_cast<uint32_t>((i % around) * across + (j % across));
  };
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < across; ++j) {
      indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
      starts.push_back(static_cast<uint32_t>(indices.size()));
    }
  }
  const zel::hidden::Faces faces{indices, starts};
  const auto triangles = zel::hidden::triangles_of(faces);
  const auto edges = zel::hidden::mesh_edges_of(faces);
  const auto windings = zel::hidden::closed_windings(model, faces, edges);
  zel::hidden::CoverGrid grid;
  zel::hidden::CoverScratch scratch;
  std::vector<int8_t> turns;
  std::vector<uint32_t> outline;
  std::vector<zel::hidden::Interval> parts;
  for (auto _ : state) {
    zel::hidden::triangle_turns(view, faces, turns);
    zel::hidden::build_cover_grid(view, triangles, grid, windings, turns);
    zel::hidden::outline_edges(edges, turns, outline);
    for (const auto& e : edges) {
      zel::hidden::hidden_parts(grid, faces, {view[e.a], view[e.b], e.a, e.b}, scratch, parts);
      benchmark::DoNotOptimize(parts.data());
    }
  }
  state.counters["faces"] = static_cast<double>(faces.size());
  state.counters["edges"] = static_cast<double>(edges.size());
}
BENCHMARK(BM_HiddenTorus)
    ->Arg(64)
    ->Arg(128)
    ->Arg(256)
    ->ArgName("around")
    ->Unit(benchmark::kMillisecond);

}  // namespace
