#pragma once

#include <string>

#include "viewer/program.h"

namespace zel::host {

// The program's mesh reader for the viewer's model files. A name with no extension, or ending
// .zel or .dat (case ignored), is no mesh, told without loading anything; for any other the mesh
// module, zel_mesh.so, is loaded once and asked. A refusal's reason (the import's, less the file's
// name) is quoted for the screen: code page 437, "?" for a control code or a character it lacks.
// Without the module, a name that could be a mesh is refused with the module's reason. With
// `faces`, an imported mesh's faces come too.
MeshRead read_mesh(const std::string& path, std::string& text, std::string& reason,
                   std::string* faces = nullptr);

// The angle of the feature edges every later import uses (zel's --angle), in degrees.
void set_mesh_angle(double degrees);

}  // namespace zel::host
