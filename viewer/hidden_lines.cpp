// Hidden lines in a frame: the mesh's points projected in floating point as plot projects them in
// integers, the parts of each segment behind the faces found exactly (hidden/), then each segment
// drawn by its own line walk with the steps behind a face masked.
#include "viewer/hidden_lines.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "hidden/outlines.h"
#include "viewer/adapters/adapters.h"
#include "viewer/adapters/walk_pixels.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/platform/events.h"
#include "viewer/platform/pc.h"
#include "viewer/viewport.h"

namespace zel {

namespace {

// The dashes of hidden parts: runs of this many steps of the walk drawn, then as many left out,
// counted from the stroke's first point, so that a curve of short segments is dashed as one line.
constexpr int kDash = 4;

// Each face point where plot puts it, in floating point, with its depth: in perspective 1/d of
// the divisor d = 128 - depth / DIST that plot divides by, so that the view is one along
// parallel rays; orthogonally the depth itself, nearer the eye larger.
// With a zoom, each place is scaled about the centre as plot scales it.
void view_points(const MeshView& mesh, const int16_t* m, int16_t perspective,
                 std::vector<hidden::ViewPoint>& view) {
  const bool wide_sums = 64.0 * WIDTH > INT16_MAX;
  const double scale_y = static_cast<double>(ARN) / ARD;
  view.resize(mesh.points.size());
  for (std::size_t k = 0; k < view.size(); ++k) {
    const Point3& p = mesh.points[k];
    const auto row = [&p, m](int i) {
      return static_cast<double>(m[i]) * p.x + static_cast<double>(m[i + 1]) * p.y +
             static_cast<double>(m[i + 2]) * p.z;
    };
    // The first row's third entry is never used: plot leaves it out.
    const double x = static_cast<double>(m[0]) * p.x + static_cast<double>(m[1]) * p.y;
    const double depth = row(3);
    const double up = row(6);
    double d = 128.0;
    if (perspective != 0) {
      const double q = depth / DIST;
      d = 128.0 - (wide_sums ? std::min(q, 127.0) : q);
    }
    view[k] = {zoom * (x / d) + XCENTRE, zoom * (-up / d * scale_y) + halfht,
               perspective != 0 ? 1.0 / d : depth};
  }
}

bool covered(std::span<const hidden::Interval> parts, double t) {
  for (const hidden::Interval& p : parts) {
    if (t >= p.from && t <= p.to) return true;
  }
  return false;
}

// The segment through DRAW: whole when nothing hides it, else pixel by pixel along its own walk,
// each a segment of one point, those behind a face left out or dashed. phase is the steps of its
// stroke walked before it; returns the phase after it. Zoomed, what lies outside the viewport is
// left out.
int draw_parts(Point2 from, Point2 to, int16_t colour, int16_t page,
               std::span<const hidden::Interval> parts, bool dashed, int phase) {
  const DrawRoutine draw = DRAW;
  const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  const bool zoomed = zoom != 1.0;
  if (parts.empty()) {
    if (zoomed) {
      draw_in_viewport(from.x, from.y, to.x, to.y, colour, page);
    } else {
      draw(from.x, from.y, to.x, to.y, colour, page);
    }
    return phase + steps;
  }
  if (!dashed && parts.size() == 1 && parts[0].from <= 0.0 && parts[0].to >= 1.0) {
    return phase + steps;
  }
  walk_pixels(draw == HERdraw, from.x, from.y, to.x, to.y, [&](int x, int y, int step) {
    if (zoomed && !in_viewport(x, y)) return;
    const double t = steps == 0 ? 0.0 : static_cast<double>(step) / steps;
    if (!covered(parts, t) || (dashed && (phase + step) / kDash % 2 == 0)) {
      draw(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
           static_cast<int16_t>(y), colour, page);
    }
  });
  return phase + steps;
}

}  // namespace

const char* hidden_lines_name(HiddenLines mode) {
  switch (mode) {
    case HiddenLines::remove:
      return "remove";
    case HiddenLines::dashed:
      return "dashed";
    case HiddenLines::show:
      break;
  }
  return "show";
}

HiddenLines next_hidden_lines(HiddenLines mode) {
  switch (mode) {
    case HiddenLines::show:
      return HiddenLines::remove;
    case HiddenLines::remove:
      return HiddenLines::dashed;
    case HiddenLines::dashed:
      break;
  }
  return HiddenLines::show;
}

void clear_mesh_view(HiddenLineState& state) {
  state.mesh = MeshView{};
}

void set_mesh_view(HiddenLineState& state, hidden::MeshFaces&& faces,
                   std::vector<Point3>&& face_points, int16_t n_lines, const LineRecord* lns,
                   int16_t n_points) {
  clear_mesh_view(state);
  if (faces.model_points.size() != static_cast<std::size_t>(n_points) ||
      face_points.size() != faces.point_count()) {
    return;
  }
  MeshView& v = state.mesh;
  v.points = std::move(face_points);
  v.indices = std::move(faces.indices);
  v.starts = std::move(faces.starts);
  v.model_points = std::move(faces.model_points);
  v.colours.reserve(faces.colours.size());
  for (const int16_t c : faces.colours) v.colours.push_back(COLOUR(c));
  v.triangles = hidden::triangles_of(v.faces());
  v.edges = hidden::mesh_edges_of(v.faces());
  v.drawn.assign(v.edges.size(), 0);
  std::vector<hidden::ModelPoint> model(v.points.size());
  for (std::size_t k = 0; k < model.size(); ++k) {
    model[k] = {static_cast<double>(v.points[k].x), static_cast<double>(v.points[k].y),
                static_cast<double>(v.points[k].z)};
  }
  v.windings = hidden::closed_windings(model, v.faces(), v.edges);
  int16_t pen = 0;
  for (int i = 0; i < n_lines; ++i) {
    const LineRecord r = lns[i];
    if (r.point < 1 || r.point > n_points) continue;
    if (r.colour != 0 && pen != 0) {
      const std::size_t k =
          hidden::find_edge(v.edges, v.model_points[pen - 1], v.model_points[r.point - 1]);
      if (k < v.edges.size()) v.drawn[k] = 1;
    }
    pen = r.point;
  }
}

bool hidden_frame_wanted(HiddenLineState& state) {
  if (state.mode == HiddenLines::show) return false;
  if (state.mesh.present()) return true;
  if (!state.noted) {
    state.noted = true;
    const std::string text =
        loaded_model_name + ": a model file has no faces, so no line is hidden: drawn whole";
    program_events().note(text);
  }
  return false;
}

void find_hidden_frame(HiddenLineState& state, const int16_t* matrix, int16_t n_lines,
                       const LineRecord* lns, const Point2* screen_points, int16_t perspective) {
  const MeshView& v = state.mesh;
  HiddenFrameWork& work = state.work;
  HiddenFrame& frame = work.frame;
  frame.segments.clear();
  frame.parts.clear();
  view_points(v, matrix, perspective, work.view);
  hidden::triangle_turns(work.view, v.faces(), work.turns);
  hidden::build_cover_grid(work.view, v.triangles, work.grid, v.windings, work.turns);
  const auto segment = [&](Point2 from, Point2 to, int16_t colour, uint32_t a, uint32_t b,
                           bool continues) {
    hidden::hidden_parts(work.grid, v.faces(), {work.view[a], work.view[b], a, b}, work.scratch,
                         work.parts);
    frame.segments.push_back({from, to, colour, static_cast<uint32_t>(frame.parts.size()),
                              static_cast<uint32_t>(work.parts.size()), continues});
    frame.parts.insert(frame.parts.end(), work.parts.begin(), work.parts.end());
  };

  // The records as plot draws them: the pen starts at the first record that names a point. A
  // record that draws after one that drew continues its stroke; a move starts a new one.
  const int16_t n_points = static_cast<int16_t>(v.model_points.size());
  int16_t pen = 0;
  bool drawing = false;
  for (int i = 0; i < n_lines; ++i) {
    const LineRecord r = lns[i];
    if (r.point < 1 || r.point > n_points) continue;
    if (r.colour != 0 && pen != 0) {
      segment(screen_points[pen], screen_points[r.point], r.colour, v.model_points[pen - 1],
              v.model_points[r.point - 1], drawing);
    }
    drawing = r.colour != 0;
    pen = r.point;
  }

  // The outline's edges that no record draws, from the lower point number to the higher.
  hidden::outline_edges(v.edges, work.turns, work.outline);
  for (const uint32_t k : work.outline) {
    if (v.drawn[k] != 0) continue;
    const hidden::MeshEdge& e = v.edges[k];
    const int16_t colour = v.colours[e.face[0]];
    if (colour == 0) continue;
    segment(screen_point(matrix, v.points[e.a], perspective),
            screen_point(matrix, v.points[e.b], perspective), colour, e.a, e.b, false);
  }
}

void draw_hidden_frame(HiddenLineState& state, const int16_t* matrix, int16_t n_lines,
                       const LineRecord* lns, const Point2* screen_points, int16_t page,
                       int16_t perspective, std::vector<DrawnSegment>* tap) {
  find_hidden_frame(state, matrix, n_lines, lns, screen_points, perspective);
  const HiddenFrame& frame = state.work.frame;
  const bool dashed = state.mode == HiddenLines::dashed;
  int phase = 0;
  for (const HiddenSegment& s : frame.segments) {
    const std::span<const hidden::Interval> parts(frame.parts.data() + s.first, s.count);
    phase = draw_parts(s.from, s.to, s.colour, page, parts, dashed, s.continues ? phase : 0);
    if (tap != nullptr) {
      DrawnSegment drawn{s.from.x, s.from.y, s.to.x,
                         s.to.y,   s.colour, {parts.begin(), parts.end()}};
      if (zoom == 1.0 || clip_to_viewport(drawn)) tap->push_back(std::move(drawn));
    }
  }
}

}  // namespace zel
