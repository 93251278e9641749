#pragma once

#include <cstdint>
#include <vector>

#include "hidden/cover_grid.h"
#include "hidden/mesh_edges.h"
#include "hidden/mesh_faces.h"
#include "viewer/model.h"
#include "viewer/program.h"
#include "viewer/projection.h"

// Hidden lines of a mesh: its line records and its outline drawn with the parts behind its faces
// left out or dashed.
namespace zel {

const char* hidden_lines_name(HiddenLines mode);
// show, remove, dashed, then show again: what F10 gives.
HiddenLines next_hidden_lines(HiddenLines mode);

// The faces of the mesh the model was imported from, centred and scaled as its points are; none
// for a model file.
struct MeshView {
  std::vector<Point3> points;
  std::vector<uint32_t> indices;
  std::vector<uint32_t> starts;
  std::vector<int16_t> colours;        // each face's mode colour, for its outline
  std::vector<uint32_t> model_points;  // the face point that model point k + 1 is
  std::vector<hidden::Triangle> triangles;
  std::vector<hidden::MeshEdge> edges;
  std::vector<uint8_t> drawn;    // per edge: 1 when a line record draws it
  std::vector<int8_t> windings;  // per face: hidden::closed_windings

  bool present() const { return starts.size() > 1; }
  hidden::Faces faces() const { return {indices, starts}; }
};

// The segments of a frame with hidden lines: the records' (screen points already projected), then
// the outline's edges that no record draws, each with its parts behind the faces:
// parts[first] up to parts[first + count], sorted and disjoint. The visibility step of a frame.
// A record's segment that draws on from the previous record's end (no pen move between them)
// continues its stroke: the dashes run on across the two.
struct HiddenSegment {
  Point2 from, to;
  int16_t colour;
  uint32_t first, count;
  bool continues = false;
};
struct HiddenFrame {
  std::vector<HiddenSegment> segments;
  std::vector<hidden::Interval> parts;
};

// What a frame works with, kept from frame to frame so that a view allocates only at its start.
struct HiddenFrameWork {
  std::vector<hidden::ViewPoint> view;
  std::vector<int8_t> turns;
  std::vector<uint32_t> outline;
  hidden::CoverGrid grid;
  hidden::CoverScratch scratch;
  std::vector<hidden::Interval> parts;
  HiddenFrame frame;
};

// Everything the program knows of hidden lines: how they are drawn (ProgramSettings, then F10),
// whether the note of a model without faces was given this run (it is given once a run), the
// faces of the mesh loaded, and the work of its frames. The program holds one (hidden_state,
// beside the view's other state), puts it back as at its start in reset_program, and hands it to
// plot; the loader gives it the faces of each mesh it loads.
struct HiddenLineState {
  HiddenLines mode = HiddenLines::show;
  bool noted = false;
  MeshView mesh;
  HiddenFrameWork work;
};

// Takes the faces of the model just loaded (points already in integer form, mode colours) and
// works out what every view of them needs. Faces that do not fit the model are left out.
void set_mesh_view(HiddenLineState& state, hidden::MeshFaces&& faces,
                   std::vector<Point3>&& face_points, int16_t n_lines, const LineRecord* lns,
                   int16_t n_points);
void clear_mesh_view(HiddenLineState& state);

// Whether the frame is drawn by draw_hidden_frame: hidden lines asked for and faces present.
// Tells the note once when they are asked for and there are none.
bool hidden_frame_wanted(HiddenLineState& state);

// Finds the frame's segments with their hidden parts into state.work.frame.
void find_hidden_frame(HiddenLineState& state, const int16_t* matrix, int16_t n_lines,
                       const LineRecord* lns, const Point2* screen_points, int16_t perspective);

// Draws the records (screen points already projected) and the outline through DRAW, each
// segment's parts behind the faces left out (remove) or dashed (dashed), every pixel from the
// segment's own line walk. With tap, each drawn segment with its hidden parts goes into it.
void draw_hidden_frame(HiddenLineState& state, const int16_t* matrix, int16_t n_lines,
                       const LineRecord* lns, const Point2* screen_points, int16_t page,
                       int16_t perspective, std::vector<DrawnSegment>* tap);

}  // namespace zel
