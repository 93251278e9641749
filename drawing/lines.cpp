// The lines of a drawing, cut exactly where faces hide them: the same hidden-line step as a frame's
// (hidden/), on the view's real points instead of the screen's.
#include "drawing/lines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>

#include "hidden/cover_grid.h"
#include "hidden/mesh_edges.h"
#include "hidden/outlines.h"
#include "parallel/first_touch.h"
#include "parallel/parts.h"
#include "plot/geometry.h"

namespace zel::drawing {

namespace {

plot::Point place(const hidden::ViewPoint& p) {
  return {p.x, p.y};
}

plot::Point at(const plot::Point& a, const plot::Point& b, double t) {
  if (t == 0.0) return a;
  if (t == 1.0) return b;
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// What the hidden-line step of one view keeps while it cuts the lines.
struct Cutter {
  const Model& model;
  const std::vector<hidden::ViewPoint>& view;
  bool dashed;
  const hidden::CoverGrid& grid;
  hidden::CoverScratch scratch;
  std::vector<hidden::Interval> parts, in_sight;

  // The segment from point a to point b, all of it behind faces.
  void add_hidden(uint32_t a, uint32_t b, int16_t colour, double run_at, Lines& out) {
    if (dashed) out.hidden.push_back({place(view[a]), place(view[b]), colour, run_at});
  }

  // The segment from point a to point b, starting `run_at` along its run, into `out`.
  void add(uint32_t a, uint32_t b, int16_t colour, double run_at, Lines& out) {
    const plot::Point from = place(view[a]), to = place(view[b]);
    hidden::hidden_parts(grid, model.faces(), {view[a], view[b], a, b}, scratch, parts);
    hidden::visible_parts(parts, in_sight);
    for (const hidden::Interval& v : in_sight) {
      if (!parts.empty() && hidden::is_sliver(v)) continue;
      out.visible.push_back({at(from, to, v.from), at(from, to, v.to), colour});
    }
    if (!dashed) return;
    const double length = plot::length_of(to.x - from.x, to.y - from.y);
    for (const hidden::Interval& h : parts) {
      if (hidden::is_sliver(h)) continue;
      out.hidden.push_back(
          {at(from, to, h.from), at(from, to, h.to), colour, run_at + h.from * length});
    }
  }
};

// hidden::find_edge among the few edges of the lower point alone.
std::size_t edge_between(std::span<const hidden::MeshEdge> edges, std::span<const uint32_t> starts,
                         uint32_t p, uint32_t q) {
  const uint32_t low = std::min(p, q), high = std::max(p, q);
  if (std::size_t{low} + 1 >= starts.size()) return edges.size();
  for (uint32_t k = starts[low]; k < starts[low + 1]; ++k) {
    if (edges[k].b == high) return k;
  }
  return edges.size();
}

// Where a walk through the records stands: the pen, whether the last record drew, how far the run
// has gone (measured only `with_runs`) and how many records have drawn.
struct Walk {
  bool started = false, drawing = false;
  uint32_t pen = 0;
  double run = 0;
  std::size_t drawn = 0;
};

// Calls draw(from, to, colour, run_at, k) for each record from first to last that draws, the k-th
// to draw, as the viewer draws them: the pen starts at the first record that names a point.
// Returns where the walk stands after them.
template <typename Draw>
Walk walk_records(const Model& model, const std::vector<hidden::ViewPoint>& view, bool with_runs,
                  std::size_t first, std::size_t last, Walk w, Draw draw) {
  const std::size_t n = model.point_count();
  for (std::size_t i = first; i < last; ++i) {
    const Record& r = model.records[i];
    if (r.point >= n) continue;
    if (!w.started) {
      w.pen = r.point;
      w.started = true;
    }
    if (r.colour == 0) {
      w.drawing = false;
    } else {
      if (!w.drawing) w.run = 0;
      w.drawing = true;
      draw(w.pen, r.point, r.colour, w.run, w.drawn++);
      if (with_runs) {
        w.run += plot::length_of(view[r.point].x - view[w.pen].x, view[r.point].y - view[w.pen].y);
      }
    }
    w.pen = r.point;
  }
  return w;
}

template <typename Draw>
void each_drawn_record(const Model& model, const std::vector<hidden::ViewPoint>& view,
                       bool with_runs, Draw draw) {
  walk_records(model, view, with_runs, 0, model.records.size(), Walk{},
               [&](uint32_t a, uint32_t b, int16_t colour, double run, std::size_t) {
                 draw(a, b, colour, run);
               });
}

// Records a thread takes at the least: below that one thread does all.
constexpr std::size_t kRecordsAThread = 20000;
// Runs of records for each thread: the threads take them in turn as they finish, so that one
// whose runs are mostly hidden behind the model's own faces (quick) takes more of them.
constexpr std::size_t kRunsAThread = 8;

// The records in runs of their own, each with where the walk before it leaves it: a run walked
// from its start draws what one walk through them all draws there.
struct Runs {
  std::vector<std::size_t> bounds;  // run r is records bounds[r] up to bounds[r + 1]
  std::vector<Walk> starts;
  Walk end;  // where the walk stands after every record
  std::size_t size() const { return starts.size(); }
};

Runs runs_of(const Model& model, const std::vector<hidden::ViewPoint>& points, bool with_runs,
             std::size_t runs) {
  const std::size_t total = model.records.size();
  Runs r;
  r.bounds.resize(runs + 1);
  r.starts.resize(runs);
  for (std::size_t k = 0; k < runs; ++k) {
    r.bounds[k] = total * k / runs;
    r.bounds[k + 1] = total * (k + 1) / runs;
    r.starts[k] = r.end;
    r.end = walk_records(model, points, with_runs, r.bounds[k], r.bounds[k + 1], r.end,
                         [](uint32_t, uint32_t, int16_t, double, std::size_t) {});
  }
  return r;
}

// Where each point's edges start in `edges` (sorted by (a, b)), and where the last one's end:
// each entry written once, by the part that holds the first edge at or past its point.
std::vector<uint32_t> edge_starts(std::span<const hidden::MeshEdge> edges, unsigned threads) {
  const std::size_t points = edges.empty() ? 0 : edges.back().a + std::size_t{1};
  std::vector<uint32_t> starts;
  parallel::resize_on_threads(starts, points + 1, threads);
  starts[points] = static_cast<uint32_t>(edges.size());
  parallel::each_part(threads, threads, [&](std::size_t part) {
    const std::size_t last = parallel::part_begin(edges.size(), threads, part + 1);
    for (std::size_t k = parallel::part_begin(edges.size(), threads, part); k < last; ++k) {
      const std::size_t before = k == 0 ? 0 : edges[k - 1].a + std::size_t{1};
      for (std::size_t p = before; p <= edges[k].a; ++p) starts[p] = static_cast<uint32_t>(k);
    }
  });
  return starts;
}

// The model's own points in double precision.
std::vector<hidden::ModelPoint> own_points(const Model& model, unsigned threads) {
  std::vector<hidden::ModelPoint> own;
  parallel::resize_on_threads(own, model.point_count(), threads);
  parallel::each_part(threads, threads, [&](std::size_t part) {
    const std::size_t last = parallel::part_begin(own.size(), threads, part + 1);
    for (std::size_t k = parallel::part_begin(own.size(), threads, part); k < last; ++k) {
      own[k] = {model.points[3 * k], model.points[3 * k + 1], model.points[3 * k + 2]};
    }
  });
  return own;
}

// Puts the parts' lines together in the parts' order, each part copied into its place by a
// thread and let go.
void gather(std::vector<Lines>& parts, Lines& out, unsigned threads) {
  std::vector<std::size_t> visible(parts.size() + 1, 0), hidden(parts.size() + 1, 0);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    visible[k + 1] = visible[k] + parts[k].visible.size();
    hidden[k + 1] = hidden[k] + parts[k].hidden.size();
  }
  parallel::resize_on_threads(out.visible, visible.back(), threads);
  parallel::resize_on_threads(out.hidden, hidden.back(), threads);
  parallel::each_part(parts.size(), threads, [&](std::size_t k) {
    std::copy(parts[k].visible.begin(), parts[k].visible.end(), out.visible.begin() + visible[k]);
    std::copy(parts[k].hidden.begin(), parts[k].hidden.end(), out.hidden.begin() + hidden[k]);
    parts[k] = Lines{};
  });
}

}  // namespace

Lines lines_of(const Model& model, const View& view, Hidden hidden_mode, unsigned threads) {
  // One count of threads for every stage, from the records and the faces, whichever are more.
  threads = parallel::threads_for(std::max(model.records.size(), model.starts.size()),
                                  kRecordsAThread, threads);
  const std::vector<hidden::ViewPoint> points = view_points(model.points, view, threads);
  Lines out;
  if (hidden_mode == Hidden::show || !model.has_faces()) {
    each_drawn_record(model, points, false, [&](uint32_t a, uint32_t b, int16_t colour, double) {
      out.visible.push_back({place(points[a]), place(points[b]), colour});
    });
    return out;
  }

  const hidden::Faces faces = model.faces();
  const bool dashed = hidden_mode == Hidden::dashed;
  const Runs runs = runs_of(model, points, dashed, threads == 1 ? 1 : threads * kRunsAThread);
  hidden::CoverGrid grid;
  // The outline's edges that no record draws, worked out before the grid so that the mesh's edges
  // are no longer held beside it.
  struct Edge {
    uint32_t a, b;
    int16_t colour;
  };
  std::vector<Edge> outline;
  std::vector<int8_t> turns, windings;
  // Per drawn record: whether both faces of its edge belong to a closed part and are turned away
  // from the eye. Such an edge is behind its part's faces all along (a ray from it to the eye goes
  // into the part and must leave it through a face turned towards the eye), so it is not tested.
  std::vector<uint8_t> behind_all;
  parallel::resize_on_threads(behind_all, runs.end.drawn, threads);
  {
    const std::vector<hidden::MeshEdge> edges = hidden::mesh_edges_of(faces, threads);
    windings = hidden::closed_windings(own_points(model, threads), faces, edges, threads);
    hidden::triangle_turns(points, faces, turns, threads);
    // Two runs may draw the same edge: each flag is written through an atomic.
    std::vector<std::atomic<uint8_t>> drawn(edges.size());
    const auto turned_away = [&](const hidden::MeshEdge& e) {
      if (e.faces_sharing != 2) return false;
      for (int side = 0; side < 2; ++side) {
        if (windings[e.face[side]] * turns[e.triangle[side]] <= 0) return false;
      }
      return true;
    };
    const std::vector<uint32_t> starts = edge_starts(edges, threads);
    parallel::each_part(runs.size(), threads, [&](std::size_t r) {
      walk_records(model, points, false, runs.bounds[r], runs.bounds[r + 1], runs.starts[r],
                   [&](uint32_t a, uint32_t b, int16_t, double, std::size_t k) {
                     const std::size_t e = edge_between(edges, starts, a, b);
                     if (e == edges.size()) return;
                     drawn[e].store(1, std::memory_order_relaxed);
                     behind_all[k] = turned_away(edges[e]) ? 1 : 0;
                   });
    });
    // Each part of the edges on its own (hidden::outline_edges with the test of the records' and
    // the colour's), then the parts in order.
    std::vector<std::vector<Edge>> found(threads);
    parallel::each_part(threads, threads, [&](std::size_t part) {
      const std::size_t last = parallel::part_begin(edges.size(), threads, part + 1);
      for (std::size_t k = parallel::part_begin(edges.size(), threads, part); k < last; ++k) {
        const hidden::MeshEdge& e = edges[k];
        if (drawn[k].load(std::memory_order_relaxed) != 0 || !hidden::is_outline(e, turns)) {
          continue;
        }
        const int16_t colour =
            e.face[0] < model.face_colours.size() ? model.face_colours[e.face[0]] : int16_t{0};
        if (colour != 0) found[part].push_back({e.a, e.b, colour});
      }
    });
    for (const std::vector<Edge>& f : found) outline.insert(outline.end(), f.begin(), f.end());
  }
  hidden::build_cover_grid(points, faces, grid, windings, turns, threads);

  // The runs on the threads, their parts put together in the records' order: the same lines as
  // one walk through them all.
  std::vector<Lines> parts(runs.size());
  std::atomic<std::size_t> next_run{0};
  const auto cut = [&] {
    Cutter cutter{model, points, dashed, grid, {}, {}, {}};
    for (std::size_t r = next_run++; r < runs.size(); r = next_run++) {
      walk_records(model, points, dashed, runs.bounds[r], runs.bounds[r + 1], runs.starts[r],
                   [&](uint32_t a, uint32_t b, int16_t colour, double run, std::size_t k) {
                     if (behind_all[k] != 0) {
                       cutter.add_hidden(a, b, colour, run, parts[r]);
                     } else {
                       cutter.add(a, b, colour, run, parts[r]);
                     }
                   });
    }
  };
  // Each worker keeps its cutter's scratch from run to run, so the workers take the runs from
  // the one count rather than a part each.
  const auto workers = static_cast<unsigned>(std::min<std::size_t>(threads, runs.size()));
  parallel::each_part(workers, workers, [&](std::size_t) { cut(); });
  // The outline's edges last, then the grid is let go before the parts are put together.
  Lines& last = parts.emplace_back();
  {
    Cutter cutter{model, points, dashed, grid, {}, {}, {}};
    for (const Edge& e : outline) cutter.add(e.a, e.b, e.colour, 0, last);
  }
  grid = hidden::CoverGrid{};
  gather(parts, out, threads);
  return out;
}

}  // namespace zel::drawing
