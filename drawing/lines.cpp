// The lines of a drawing, cut exactly where faces hide them: the same hidden-line step as a frame's
// (hidden/), on the view's real points instead of the screen's.
#include "drawing/lines.h"

#include <cmath>
#include <span>

#include "hidden/cover_grid.h"
#include "hidden/mesh_edges.h"
#include "hidden/outlines.h"

namespace zel::drawing {

namespace {

plotter::Point place(const hidden::ViewPoint& p) {
  return {p.x, p.y};
}

plotter::Point at(const plotter::Point& a, const plotter::Point& b, double t) {
  if (t == 0.0) return a;
  if (t == 1.0) return b;
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// What the hidden-line step of one view keeps while it cuts the lines.
struct Cutter {
  const Model& model;
  const std::vector<hidden::ViewPoint>& view;
  bool dashed;
  hidden::CoverGrid grid;
  hidden::CoverScratch scratch;
  std::vector<hidden::Interval> parts, in_sight;

  // The segment from point a to point b, all of it behind faces.
  void add_hidden(uint32_t a, uint32_t b, int16_t colour, double run_at, Lines& out) {
    if (dashed) out.hidden.push_back({place(view[a]), place(view[b]), colour, run_at});
  }

  // The segment from point a to point b, starting `run_at` along its run, into `out`.
  void add(uint32_t a, uint32_t b, int16_t colour, double run_at, Lines& out) {
    const plotter::Point from = place(view[a]), to = place(view[b]);
    hidden::hidden_parts(grid, model.faces(), {view[a], view[b], a, b}, scratch, parts);
    hidden::visible_parts(parts, in_sight);
    for (const hidden::Interval& v : in_sight) {
      if (!parts.empty() && hidden::is_sliver(v)) continue;
      out.visible.push_back({at(from, to, v.from), at(from, to, v.to), colour});
    }
    if (!dashed) return;
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    for (const hidden::Interval& h : parts) {
      if (hidden::is_sliver(h)) continue;
      out.hidden.push_back(
          {at(from, to, h.from), at(from, to, h.to), colour, run_at + h.from * length});
    }
  }
};

// Calls draw(from, to, colour, run_at) for each record that draws, as the viewer draws them: the
// pen starts at the first record that names a point. The runs are measured only `with_runs`.
template <typename Draw>
void each_drawn_record(const Model& model, const std::vector<hidden::ViewPoint>& view,
                       bool with_runs, Draw draw) {
  const std::size_t n = model.point_count();
  bool started = false, drawing = false;
  uint32_t pen = 0;
  double run = 0;
  for (const Record& r : model.records) {
    if (r.point >= n) continue;
    if (!started) {
      pen = r.point;
      started = true;
    }
    if (r.colour == 0) {
      drawing = false;
    } else {
      if (!drawing) run = 0;
      drawing = true;
      draw(pen, r.point, r.colour, run);
      if (with_runs) {
        run += std::hypot(view[r.point].x - view[pen].x, view[r.point].y - view[pen].y);
      }
    }
    pen = r.point;
  }
}

}  // namespace

Lines lines_of(const Model& model, const View& view, Hidden hidden_mode) {
  const std::vector<hidden::ViewPoint> points = view_points(model.points, view);
  Lines out;
  if (hidden_mode == Hidden::show || !model.has_faces()) {
    each_drawn_record(model, points, false, [&](uint32_t a, uint32_t b, int16_t colour, double) {
      out.visible.push_back({place(points[a]), place(points[b]), colour});
    });
    return out;
  }

  const hidden::Faces faces = model.faces();
  Cutter cutter{model, points, hidden_mode == Hidden::dashed, {}, {}, {}, {}};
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
  {
    const std::vector<hidden::MeshEdge> edges = hidden::mesh_edges_of(faces);
    {
      std::vector<hidden::ModelPoint> own(model.point_count());
      for (std::size_t k = 0; k < own.size(); ++k) {
        own[k] = {model.points[3 * k], model.points[3 * k + 1], model.points[3 * k + 2]};
      }
      windings = hidden::closed_windings(own, faces, edges);
    }
    hidden::triangle_turns(points, faces, turns);
    std::vector<uint8_t> drawn(edges.size(), 0);
    const auto turned_away = [&](const hidden::MeshEdge& e) {
      if (e.faces_sharing != 2) return false;
      for (int side = 0; side < 2; ++side) {
        if (windings[e.face[side]] * turns[e.triangle[side]] <= 0) return false;
      }
      return true;
    };
    each_drawn_record(model, points, false, [&](uint32_t a, uint32_t b, int16_t, double) {
      const std::size_t k = hidden::find_edge(edges, a, b);
      if (k < edges.size()) drawn[k] = 1;
      behind_all.push_back(k < edges.size() && turned_away(edges[k]) ? 1 : 0);
    });
    std::vector<uint32_t> outline_edges;
    hidden::outline_edges(edges, turns, outline_edges);
    for (const uint32_t k : outline_edges) {
      const hidden::MeshEdge& e = edges[k];
      const int16_t colour =
          e.face[0] < model.face_colours.size() ? model.face_colours[e.face[0]] : int16_t{0};
      if (drawn[k] == 0 && colour != 0) outline.push_back({e.a, e.b, colour});
    }
  }
  hidden::build_cover_grid(points, hidden::triangles_of(faces), cutter.grid, windings, turns);
  std::size_t record = 0;
  each_drawn_record(model, points, cutter.dashed,
                    [&](uint32_t a, uint32_t b, int16_t colour, double run) {
                      if (behind_all[record++] != 0) {
                        cutter.add_hidden(a, b, colour, run, out);
                      } else {
                        cutter.add(a, b, colour, run, out);
                      }
                    });
  for (const Edge& e : outline) cutter.add(e.a, e.b, e.colour, 0, out);
  return out;
}

}  // namespace zel::drawing
