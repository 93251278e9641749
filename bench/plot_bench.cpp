// Plots: the bunny (glmark2's, imported as zel imports it) and the largest globe at view 20,30 in
// EGA on an A4 page: the joining of each pen's segments, the ordering of the strokes (nearest end
// first, then 2-opt), and the whole page with its fit; with the pen's travel in the air as a share
// of the drawn length, in the model's order and after.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/lines.h"
#include "import/import.h"
#include "machine/font.h"
#include "machine/machine.h"
#include "plot/join.h"
#include "plot/pairing.h"
#include "plot/pen_path.h"
#include "plot/plot.h"
#include "plot/travel.h"
#include "tools/model_generator.h"
#include "viewer/program.h"

namespace {

namespace plot = zel::plot;

const std::string kBunny = "/usr/share/glmark2/models/bunny.obj";
constexpr plot::PageSize kA4{210, 297};
constexpr plot::PixelShape kEgaPixel{1, 1};  // a drawing's units are square

// The drawing of a model file at view 20,30 in EGA, as plotter segments in the view's units.
std::vector<plot::Segment> frame_of(const std::string& model_text) {
  const std::string path = "/tmp/zelbench-plot-" + std::to_string(::getpid()) + ".zel";
  std::ofstream(path, std::ios::binary) << model_text;
  zel::machine::Fonts fonts;
  zel::machine::Machine machine(fonts);
  zel::ProgramSettings settings;
  const bool opened = zel::open_still(machine, settings, path);
  std::filesystem::remove(path);
  if (!opened) throw std::runtime_error("the viewer refused the model");
  const zel::StillModel still = zel::still_model();
  zel::drawing::Model model;
  model.points = still.points;
  for (size_t i = 0; i < still.record_points.size(); ++i) {
    model.records.push_back(
        {static_cast<uint32_t>(still.record_points[i] - 1), still.record_colours[i]});
  }
  const zel::drawing::View view{zel::units_of_degrees(20) * zel::drawing::kRadiansPerStep,
                                zel::units_of_degrees(30) * zel::drawing::kRadiansPerStep, true};
  std::vector<plot::Segment> segments;
  for (const auto& p : zel::drawing::lines_of(model, view, zel::drawing::Hidden::show).visible) {
    if ((p.pen & 15) != 0) segments.push_back({p.a, p.b, p.pen & 15});
  }
  return segments;
}

const std::vector<plot::Segment>& model_segments(int which) {
  static std::map<int, std::vector<plot::Segment>> cache;
  auto found = cache.find(which);
  if (found != cache.end()) return found->second;
  std::string text;
  if (which == 0) {
    const auto imported = zel::import::import_mesh_file_here(kBunny);
    if (!imported.ok()) throw std::runtime_error(imported.problem().sentence);
    text = imported->model;
  } else {
    text = zel_tools::globe_model(zel_tools::kMostPoints, zel_tools::kMostRecords);
  }
  return cache.emplace(which, frame_of(text)).first->second;
}

// The strokes of every pen, placed on the page as plot_of places them, in the joining's order.
std::vector<std::vector<plot::PageStroke>> placed_strokes(
    const std::vector<plot::Segment>& segments) {
  const auto fit = plot::fit_to_page(segments, kEgaPixel, kA4, plot::kDefaultMargin);
  std::map<int, std::vector<plot::Segment>> by_pen;
  for (const plot::Segment& s : segments) by_pen[s.pen].push_back(s);
  std::vector<std::vector<plot::PageStroke>> layers;
  for (const auto& [pen, own] : by_pen) {
    auto& layer = layers.emplace_back();
    for (const plot::Stroke& s : plot::strokes_of(own, kEgaPixel)) {
      auto& p = layer.emplace_back();
      for (const plot::Point q : s.points) p.points.push_back(fit->at(q));
    }
  }
  return layers;
}

void set_name(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "bunny" : "globe");
}

void BM_JoinStrokes(benchmark::State& state) {
  set_name(state);
  const auto& segments = model_segments(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto strokes = plot::strokes_of(segments, kEgaPixel);
    benchmark::DoNotOptimize(strokes.data());
  }
  state.counters["segments"] = static_cast<double>(segments.size());
}
BENCHMARK(BM_JoinStrokes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The pairing of the odd points alone, on as many points scattered over an A4 page as the bunny's
// page has (14,740: the deeper search everywhere) and the 1M-triangle sphere's (234,086: the quick
// search in strips); with the pairs' length a point.
void BM_ShortPairing(benchmark::State& state) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> x(0, kA4.width), y(0, kA4.height);
  std::vector<plot::PagePoint> points(static_cast<std::size_t>(state.range(0)));
  for (plot::PagePoint& p : points) p = {x(random), y(random)};
  double length = 0;
  for (auto _ : state) {
    const std::vector<int> partner = plot::short_pairing(points);
    length = plot::pairing_length(points, partner);
    benchmark::DoNotOptimize(partner.data());
  }
  state.counters["mm_a_point"] = length / static_cast<double>(points.size());
}
BENCHMARK(BM_ShortPairing)->Arg(14740)->Arg(234086)->Unit(benchmark::kMillisecond);

// The ordering alone: every layer from the joined strokes to the pen path.
void BM_PenPath(benchmark::State& state) {
  set_name(state);
  const auto layers = placed_strokes(model_segments(static_cast<int>(state.range(0))));
  double before = 0, after = 0, drawn = 0, strokes = 0;
  for (auto _ : state) {
    before = after = drawn = strokes = 0;
    for (const auto& layer : layers) {
      const auto ordered = plot::pen_path(layer, {0, 0});
      before += plot::pen_up_travel(layer);
      after += plot::pen_up_travel(ordered);
      drawn += plot::drawn_length(ordered);
      strokes += static_cast<double>(ordered.size());
      benchmark::DoNotOptimize(ordered.data());
    }
  }
  state.counters["strokes"] = strokes;
  state.counters["joined_%"] = 100 * before / drawn;
  state.counters["pen_up_%"] = 100 * after / drawn;
}
BENCHMARK(BM_PenPath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole page: the fit, the joining and the ordering of every pen.
void BM_Plot(benchmark::State& state) {
  set_name(state);
  const auto& segments = model_segments(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto plot = plot::plot_of(segments, kEgaPixel, kA4, plot::kDefaultMargin);
    benchmark::DoNotOptimize(plot->layers.data());
  }
}
BENCHMARK(BM_Plot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
