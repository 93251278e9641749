#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing/model.h"
#include "machine/machine.h"
#include "viewer/program.h"

namespace zel::app {

// The program's mesh reader for the viewer's model files. A folder is refused, whatever its name.
// A name with no extension, or ending .zel or .dat (case ignored), is no mesh, told without
// loading anything, and so is a file whose first lines are surely a model file's (a point count
// alone, then a coordinate) under any name but a binary-capable mesh's (.stl, .ply, .off); for
// any other the mesh module, zel_mesh.so, is loaded once and asked. A refusal's reason (the
// import's, less the file's name) is quoted for the screen: code page 437, "?" for a control code
// or a character it lacks. Without the module, a name that could be a mesh is refused with the
// module's reason. With `faces`, an imported mesh's faces come too. The notes of an import (a
// missing material file) go to standard error, each once a run. While the import runs, the host's
// between_file_reads (of the machine set_mesh_machine gives) is called about ten times a second,
// and what it throws ends the import and comes out of here.
MeshOutcome read_mesh(const std::string& path, std::string& text, std::string& reason,
                      std::string* faces = nullptr);

// The same, its notes and reason naming the file as `shown_as` (a temporary copy of standard
// input as "-").
MeshOutcome read_mesh_as(const std::string& path, const std::string& shown_as, std::string& text,
                         std::string& reason, std::string* faces);

// The mesh at path at its full resolution, for a drawing: the module's full-mesh entry, with the
// request of every import (angle, up axis, outline alone); its drawing's model, its colours the
// file's. not_a_mesh for a name no mesh has; refused with the import's reason,
// after the file's name. The notes go to standard error as read_mesh's do, after `shown_as` (the
// path when empty).
MeshOutcome read_full_mesh(const std::string& path, drawing::Model& model, std::string& reason,
                           const std::string& shown_as = "");

// The angle of the feature edges every later import uses (zel's --angle), in degrees.
void set_mesh_angle(double degrees);

// The up axis every later import takes the meshes to have (zel's --up: "+z", as zelimport's);
// empty for each format's own.
void set_mesh_up(std::string_view axis);

// Whether hidden lines are on for every later import (zel's --hidden remove or dashed): a mesh
// with no edge at the angle is then imported for its outline alone, not refused.
void set_mesh_outline(bool alone);

// Whether every later page of a mesh dashes its hidden lines (zel's --hidden dashed): the mesh at
// its full resolution then comes with its lines as the fewest strokes, along which the dashes
// run; any other page joins its lines again itself, from cheaper strokes.
void set_mesh_dashed(bool dashed);

// The machine whose host goes on while a mesh is imported; none (the default) for no host.
void set_mesh_machine(machine::Machine* machine);

// Says once a run, on standard error, that the --angle or --up given (set_mesh_angle,
// set_mesh_up) does not apply to the model file of that name, as --hidden is noted.
void note_model_file(const std::string& name);

// The files other than the mesh that the last import read (a material file, a buffer), named from
// the mesh's folder as its name gives it; none after a refusal or a model file.
const std::vector<std::string>& files_the_last_import_read();

}  // namespace zel::app
