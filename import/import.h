#pragma once

// Mesh files (OBJ, STL, PLY, OFF, glTF and the rest the import library reads) as zel model files.
// The stages: read the mesh, change its axes, weld its points, fit it within the viewer's limits
// (feature edges, simplified where needed), make the fewest strokes, colour them, write the text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/assimp_reader.h"
#include "import/axes.h"
#include "import/bounded_run.h"
#include "import/fit.h"
#include "import/mesh.h"
#include "import/result.h"

namespace zel::import {

struct ImportOptions {
  // The mesh's up axis; without one, the file's where it says (Collada's up_axis, FBX's UpAxis),
  // else its format's (format_up: +z for STL and 3MF, +y for every other).
  std::optional<Up> up;
  double angle = kDefaultAngle;  // degrees: an edge between faces nearer in plane than this goes
  std::optional<int> colour;     // 1 to 15: every line in this colour, not the materials'
  bool faces = false;            // also the faces the lines are of, for hidden lines
  // With faces: a mesh within the point limit with no edge at the angle is imported all the same,
  // its model one point and no line, for a drawing of its outline alone.
  bool lines_optional = false;
  // For a mesh at its full resolution: its lines as the fewest strokes, which a page with dashed
  // hidden lines needs (its dashes run along them); false: in chains, far cheaper, for any other
  // page, which joins its lines again itself.
  bool fewest_strokes = true;
};

// A mesh imported. Its sentences, and the problem of one that is not ("declares 3535352353 points
// in 39 bytes"), follow the name of the file, which the caller puts before them as the user named
// it (import/result.h).
struct Imported {
  std::string model;    // the model file's text
  std::string summary;  // "5248 points, 15008 edges, 1314 strokes, 16322 records; ..."
  // With ImportOptions::faces: the mesh's faces after the fit, as hidden::bytes_of writes them,
  // their points in the model file's coordinates and each face in its lines' colour.
  std::string faces;
  // What the user should know of a file that was imported, each made from its Note with the
  // colour its lines are drawn in: 'material file "boat.mtl" not found; lines in colour 15'.
  std::vector<std::string> notes;
  // The files other than the mesh that the import read (a material file, a buffer), named from
  // the mesh's folder as its name gives it ("models/k.mtl"), each once.
  std::vector<std::string> files;
};

using ImportResult = Result<Imported>;

// The up axis of a mesh at path: the one given, else its format's (a file that says which way is
// up overrides its format's when it is read).
Up up_of(std::string_view path, const ImportOptions& options);

// Whether a file of this name is a mesh to import: its extension (case ignored) is one the import
// library reads. Any other name, .zel and .dat among them, is a zel model file.
bool is_mesh_name(std::string_view name);

// The model file of the mesh file at path, imported in a child process within the bounds.
ImportResult import_mesh_file(const std::string& path, const ImportOptions& options = {},
                              const Bounds& bounds = {});

// The same in this process, without bounds: for a caller that is already such a child, and for
// measuring the stages.
ImportResult import_mesh_file_here(const std::string& path, const ImportOptions& options = {});

// The mesh of the file at path as the import has it before the fit, in this process: the file
// checked and read, its axes turned to zel's (the up axis given, else the file's own, else its
// format's) and its points welded. The problem and the notes do not name the file.
Result<MeshRead> read_welded_mesh(const std::string& path, const ImportOptions& options = {});

// Everything after the reading: the mesh in its file's axes (up the axis options.up gives, +y
// without one).
ImportResult import_mesh(const Mesh& mesh, const ImportOptions& options = {});
// The same, taking the mesh over: each stage frees what the next no longer needs.
ImportResult import_mesh(Mesh&& mesh, const ImportOptions& options = {});

}  // namespace zel::import
