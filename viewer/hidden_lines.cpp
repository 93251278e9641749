// Hidden lines in a frame: the mesh's points projected in floating point as plot projects them in
// integers, the parts of each segment behind the faces found exactly (hidden/), then each segment
// drawn by its own line walk with the steps behind a face masked.
#include "viewer/hidden_lines.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "hidden/cover_grid.h"
#include "hidden/outlines.h"
#include "viewer/adapters/adapters.h"
#include "viewer/adapters/walk_pixels.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/platform/events.h"
#include "viewer/platform/pc.h"

namespace zel {

HiddenLines hidden_lines = HiddenLines::show;
bool hidden_lines_noted = false;
MeshView mesh_view;

namespace {

// What a frame works with, kept from frame to frame so that a view allocates only at its start.
struct FrameWork {
  std::vector<hidden::ViewPoint> view;
  std::vector<int8_t> turns;
  std::vector<uint32_t> outline;
  hidden::CoverGrid grid;
  hidden::CoverScratch scratch;
  std::vector<hidden::Interval> parts;
};
FrameWork work;

// The dashes of hidden parts: runs of this many steps of the walk drawn, then as many left out,
// from each segment's first point.
constexpr int kDash = 4;

// Each face point where plot puts it, in floating point, with its depth: in perspective 1/d of
// the divisor d = 128 - depth / DIST that plot divides by, so that the view is one along
// parallel rays; orthogonally the depth itself, nearer the eye larger.
void view_points(const int16_t* m, int16_t perspective, std::vector<hidden::ViewPoint>& view) {
  const bool wide_sums = 64.0 * WIDTH > INT16_MAX;
  const double scale_y = static_cast<double>(ARN) / ARD;
  view.resize(mesh_view.points.size());
  for (std::size_t k = 0; k < view.size(); ++k) {
    const Point3& p = mesh_view.points[k];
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
    view[k] = {x / d + XCENTRE, -up / d * scale_y + halfht, perspective != 0 ? 1.0 / d : depth};
  }
}

bool covered(std::span<const hidden::Interval> parts, double t) {
  for (const hidden::Interval& p : parts) {
    if (t >= p.from && t <= p.to) return true;
  }
  return false;
}

// The segment through DRAW: whole when nothing hides it, else pixel by pixel along its own walk,
// each a segment of one point, those behind a face left out or dashed.
void draw_parts(Point2 from, Point2 to, int16_t colour, int16_t page,
                std::span<const hidden::Interval> parts, bool dashed) {
  const DrawRoutine draw = DRAW;
  if (parts.empty()) {
    draw(from.x, from.y, to.x, to.y, colour, page);
    return;
  }
  if (!dashed && parts.size() == 1 && parts[0].from <= 0.0 && parts[0].to >= 1.0) return;
  const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  walk_pixels(draw == HERdraw, from.x, from.y, to.x, to.y, [&](int x, int y, int step) {
    const double t = steps == 0 ? 0.0 : static_cast<double>(step) / steps;
    if (!covered(parts, t) || (dashed && step / kDash % 2 == 0)) {
      draw(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
           static_cast<int16_t>(y), colour, page);
    }
  });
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

void clear_mesh_view() {
  mesh_view = MeshView{};
}

void set_mesh_view(hidden::MeshFaces&& faces, std::vector<Point3>&& face_points, int16_t n_lines,
                   const LineRecord* lns, int16_t n_points) {
  clear_mesh_view();
  if (faces.model_points.size() != static_cast<std::size_t>(n_points) ||
      face_points.size() != faces.point_count()) {
    return;
  }
  MeshView& v = mesh_view;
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

bool hidden_frame_wanted() {
  if (hidden_lines == HiddenLines::show) return false;
  if (mesh_view.present()) return true;
  if (!hidden_lines_noted) {
    hidden_lines_noted = true;
    const std::string text =
        loaded_model_name + ": a model file has no faces, so no line is hidden: drawn whole";
    program_events().note(text);
  }
  return false;
}

void find_hidden_frame(const int16_t* matrix, int16_t n_lines, const LineRecord* lns,
                       const Point2* screen_points, int16_t perspective, HiddenFrame& frame) {
  const MeshView& v = mesh_view;
  frame.segments.clear();
  frame.parts.clear();
  view_points(matrix, perspective, work.view);
  hidden::triangle_turns(work.view, v.faces(), work.turns);
  hidden::build_cover_grid(work.view, v.triangles, work.grid, v.windings, work.turns);
  const auto segment = [&](Point2 from, Point2 to, int16_t colour, uint32_t a, uint32_t b) {
    hidden::hidden_parts(work.grid, v.faces(), {work.view[a], work.view[b], a, b}, work.scratch,
                         work.parts);
    frame.segments.push_back({from, to, colour, static_cast<uint32_t>(frame.parts.size()),
                              static_cast<uint32_t>(work.parts.size())});
    frame.parts.insert(frame.parts.end(), work.parts.begin(), work.parts.end());
  };

  // The records as plot draws them: the pen starts at the first record that names a point.
  const int16_t n_points = static_cast<int16_t>(v.model_points.size());
  int16_t pen = 0;
  for (int i = 0; i < n_lines; ++i) {
    const LineRecord r = lns[i];
    if (r.point < 1 || r.point > n_points) continue;
    if (r.colour != 0 && pen != 0) {
      segment(screen_points[pen], screen_points[r.point], r.colour, v.model_points[pen - 1],
              v.model_points[r.point - 1]);
    }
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
            screen_point(matrix, v.points[e.b], perspective), colour, e.a, e.b);
  }
}

void draw_hidden_frame(const int16_t* matrix, int16_t n_lines, const LineRecord* lns,
                       const Point2* screen_points, int16_t page, int16_t perspective,
                       std::vector<DrawnSegment>* tap) {
  static HiddenFrame frame;
  find_hidden_frame(matrix, n_lines, lns, screen_points, perspective, frame);
  const bool dashed = hidden_lines == HiddenLines::dashed;
  for (const HiddenSegment& s : frame.segments) {
    const std::span<const hidden::Interval> parts(frame.parts.data() + s.first, s.count);
    draw_parts(s.from, s.to, s.colour, page, parts, dashed);
    if (tap != nullptr) {
      tap->push_back({s.from.x, s.from.y, s.to.x, s.to.y, s.colour, {parts.begin(), parts.end()}});
    }
  }
}

}  // namespace zel
