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
#include "import/mesh.h"

namespace zel::import {

struct ImportOptions {
  // The mesh's up axis; without one, +z for STL and 3MF (Z-up in 3D printing and CAD, and in
  // 3MF's own definition) and +y for every other format.
  std::optional<Up> up;
  double angle = 1.0;         // degrees: an edge between faces nearer in plane than this goes
  std::optional<int> colour;  // 1 to 15: every line in this colour, not the materials'
  bool faces = false;         // also the faces the lines are of, for hidden lines
  // With faces: a mesh within the point limit with no edge at the angle is imported all the same,
  // its model one point and no line, for a drawing of its outline alone.
  bool lines_optional = false;
};

// Imported when problem is empty.
struct ImportResult {
  std::string model;    // the model file's text
  std::string summary;  // "bunny.obj: 5248 points, 15008 edges, 1314 strokes, 16322 records; ..."
  // With ImportOptions::faces: the mesh's faces after the fit, as hidden::bytes_of writes them,
  // their points in the model file's coordinates and each face in its lines' colour.
  std::string faces;
  // Why not, naming the file: "huge.off: declares 3535352353 points in 39 bytes"; empty when
  // the file was imported.
  std::string problem;
  // What the user should know of a file that was imported, each naming the file:
  // 'boat.obj: material file "boat.mtl" not found; lines in colour 15'.
  std::vector<std::string> notes;
};

// The up axis of the mesh at path: the one given, else its format's.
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
// checked and read, its axes turned to zel's (the up axis up_of gives) and its points welded. The
// problem and the notes do not name the file.
MeshRead read_welded_mesh(const std::string& path, const ImportOptions& options = {});

// Everything after the reading: the mesh in its file's axes (up the axis options.up gives, +y
// without one), named `name` in the messages.
ImportResult import_mesh(const Mesh& mesh, const ImportOptions& options, std::string_view name);
// The same, taking the mesh over: each stage frees what the next no longer needs.
ImportResult import_mesh(Mesh&& mesh, const ImportOptions& options, std::string_view name);

}  // namespace zel::import
