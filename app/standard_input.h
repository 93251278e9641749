#pragma once

#include <string>

#include "drawing/model.h"
#include "viewer/program.h"

// The model name "-": standard input, read once at the start and kept, so that every SHOW of "-"
// shows the same model again.
namespace zel::app {

// Reads standard input to its end and keeps it: a model file's text, or with mesh_extension
// ("stl") a mesh of that kind, imported now as a file of that name would be (a refusal is kept
// too, and shown when "-" is opened); an extension the import does not read is a model file, as
// such a name is. False with the reason when standard input cannot be read. With `full` (a page), a
// mesh is imported at its full resolution for a drawing instead (read_full_mesh).
bool take_standard_input(const std::string& mesh_extension, std::string& reason, bool full = false);

// The mesh of a model name at its full resolution for a drawing: "-" gives what
// take_standard_input kept with `full` (not_a_mesh for a model file's text); any other name goes
// to read_full_mesh.
MeshOutcome read_full_model_source(const std::string& path, drawing::Model& model,
                                   std::string& reason);

// The program's reader of model names: "-" gives what take_standard_input kept; any other name
// goes to read_mesh.
MeshOutcome read_model_source(const std::string& path, std::string& text, std::string& reason,
                              std::string* faces);

}  // namespace zel::app
