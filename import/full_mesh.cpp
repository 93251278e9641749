#include "import/full_mesh.h"

#include <charconv>
#include <cstdio>

#include "drawing/model_bytes.h"
#include "import/answer_lines.h"
#include "import/colours.h"
#include "import/edges.h"
#include "import/strokes.h"

namespace zel::import {

namespace {

// The child's answer on the pipe: the model's bytes, the notes and the files read (each ending in
// "\n"), then "\n", the lengths of the model, of the notes and of the files and "Y" at the very
// end, so that the model, the bulk of it, is never copied to make room for what goes before it;
// or "N" and the reason.
std::string encode(FullMeshResult&& r) {
  if (!r.problem.empty()) return "N" + r.problem;
  std::string out = std::move(r.model);
  const std::size_t model = out.size();
  const std::size_t notes = append_lines(out, r.notes);
  const std::size_t files = append_lines(out, r.files);
  out += '\n';
  out += std::to_string(model);
  out += ',';
  out += std::to_string(notes);
  out += ',';
  out += std::to_string(files);
  out += 'Y';
  return out;
}

FullMeshResult decode(std::string&& text) {
  FullMeshResult r;
  if (text.starts_with("N") && text.size() > 1) {
    r.problem = text.substr(1);
    return r;
  }
  const std::size_t line = text.rfind('\n');
  if (text.ends_with("Y") && line != std::string::npos) {
    std::size_t sizes[3] = {0, 0, 0};
    const char* at = text.data() + line + 1;
    const char* const end = text.data() + text.size() - 1;
    bool read = true;
    for (int k = 0; k < 3 && read; ++k) {
      const auto [stop, error] = std::from_chars(at, end, sizes[k]);
      read = error == std::errc() && (k < 2 ? stop < end && *stop == ',' : stop == end);
      at = stop + 1;
    }
    const auto [model, notes, files] = sizes;
    if (read && model <= line && notes <= line - model && files == line - model - notes) {
      r.notes = lines_of(text.substr(model, notes));
      r.files = lines_of(text.substr(model + notes, files));
      text.resize(model);
      r.model = std::move(text);
      return r;
    }
  }
  r.problem = "could not be imported";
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
    const std::vector<Stroke> strokes = options.fewest_strokes
                                            ? strokes_of(edges, mesh.points.size())
                                            : chains_of(edges, mesh.points.size());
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
  std::vector<Point>().swap(mesh.points);
  model.indices = std::move(mesh.polygons.indices);
  model.starts = std::move(mesh.polygons.starts);
  model.face_colours.reserve(mesh.polygons.materials.size());
  for (const uint32_t material : mesh.polygons.materials) {
    model.face_colours.push_back(colour_of(material));
  }
  r.model = drawing::bytes_of(model);
  return r;
}

FullMeshResult full_mesh_here(const std::string& path, const ImportOptions& options) {
  Result<MeshRead> read = read_welded_mesh(path, options);
  FullMeshResult r;
  if (!read.ok()) {
    r.problem = read.problem().sentence;
    return r;
  }
  r = full_mesh_model(std::move(read->mesh), options);
  if (!r.problem.empty()) return r;
  for (const Note& note : read->notes) {
    r.notes.push_back(note_sentence(note, options.colour.value_or(kPlainColour)));
  }
  r.files = std::move(read->files);
  return r;
}

FullMeshResult full_mesh_file(const std::string& path, const ImportOptions& options,
                              const Bounds& bounds) {
  BoundedResult run = run_bounded([&] { return encode(full_mesh_here(path, options)); }, bounds);
  if (!run.problem.empty()) {
    FullMeshResult r;
    r.problem = run.problem;
    return r;
  }
  return decode(std::move(run.output));
}

}  // namespace zel::import
