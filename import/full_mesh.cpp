#include "import/full_mesh.h"

#include <charconv>
#include <cstdio>

#include "drawing/model_bytes.h"
#include "import/colours.h"
#include "import/edges.h"
#include "import/strokes.h"

namespace zel::import {

namespace {

// The child's answer on the pipe: "Y", the length of the notes, "\n", the notes (each ending in
// "\n"), then the model's bytes; or "N" and the reason.
std::string encode(const FullMeshResult& r) {
  if (!r.problem.empty()) return "N" + r.problem;
  std::string notes;
  for (const std::string& note : r.notes) notes += note + "\n";
  std::string out = 'Y' + std::to_string(notes.size()) + "\n" + notes;
  out += r.model;
  return out;
}

FullMeshResult decode(std::string&& text, const std::string& path) {
  FullMeshResult r;
  const std::size_t line_end = text.find('\n');
  if (text.starts_with("Y") && line_end != std::string::npos) {
    std::size_t length = 0;
    const auto [stop, error] = std::from_chars(text.data() + 1, text.data() + line_end, length);
    if (error == std::errc() && stop == text.data() + line_end &&
        length <= text.size() - line_end - 1) {
      const std::string notes = text.substr(line_end + 1, length);
      for (std::size_t start = 0; start < notes.size();) {
        const std::size_t end = notes.find('\n', start);
        r.notes.push_back(notes.substr(start, end - start));
        start = end + 1;
      }
      text.erase(0, line_end + 1 + length);
      r.model = std::move(text);
      return r;
    }
  } else if (text.starts_with("N") && text.size() > 1) {
    r.problem = text.substr(1);
    return r;
  }
  r.problem = path + ": could not be imported";
  return r;
}

}  // namespace

FullMeshResult full_mesh_model(Mesh&& mesh, const ImportOptions& options) {
  FullMeshResult r;
  if (mesh.polygons.size() == 0 && mesh.polylines.size() == 0) {
    r.problem = "has no faces or lines to draw";
    return r;
  }
  const std::vector<Edge> edges = feature_edges(mesh, options.angle);
  if (edges.empty() && !(options.lines_optional && mesh.polygons.size() > 0)) {
    char angle[32];
    std::snprintf(angle, sizeof angle, "%g", options.angle);
    r.problem = std::string("has no edges to draw: each is between faces that meet at less than ") +
                angle + " degrees";
    return r;
  }
  const std::vector<int> colours = material_colours(mesh.materials, options.colour);
  const auto colour_of = [&](uint32_t material) {
    return static_cast<int16_t>(material < colours.size() ? colours[material]
                                                          : options.colour.value_or(kPlainColour));
  };
  drawing::Model model;
  {
    const std::vector<Stroke> strokes = strokes_of(edges, mesh.points.size());
    model.records.reserve(records_of(strokes));
    for (const Stroke& s : strokes) {
      for (std::size_t i = 0; i < s.points.size(); ++i) {
        model.records.push_back(
            {s.points[i], i == 0 ? int16_t{0} : colour_of(edges[s.edges[i - 1]].material)});
      }
    }
  }
  model.points.reserve(mesh.points.size() * 3);
  for (const Point& p : mesh.points) model.points.insert(model.points.end(), {p.x, p.y, p.z});
  mesh.points = {};
  model.indices = std::move(mesh.polygons.indices);
  model.starts = std::move(mesh.polygons.starts);
  model.face_colours.reserve(mesh.polygons.materials.size());
  for (const uint32_t material : mesh.polygons.materials) {
    model.face_colours.push_back(colour_of(material));
  }
  r.model = drawing::bytes_of(model);
  return r;
}

FullMeshResult full_mesh_file(const std::string& path, const ImportOptions& options,
                              const Bounds& bounds) {
  BoundedResult run = run_bounded(
      [&] {
        MeshRead read = read_welded_mesh(path, options);
        FullMeshResult r;
        if (!read.problem.empty()) {
          r.problem = path + ": " + read.problem;
          return encode(r);
        }
        r = full_mesh_model(std::move(read.mesh), options);
        if (!r.problem.empty()) {
          r.problem = path + ": " + r.problem;
          return encode(r);
        }
        for (std::string note : read.notes) {
          if (options.colour && note.ends_with("colour 15")) {
            note.replace(note.size() - 2, 2, std::to_string(*options.colour));
          }
          r.notes.push_back(path + ": " + note);
        }
        return encode(r);
      },
      bounds);
  if (!run.problem.empty()) {
    FullMeshResult r;
    r.problem = path + ": " + run.problem;
    return r;
  }
  return decode(std::move(run.output), path);
}

}  // namespace zel::import
