#pragma once

// The mesh import in a module of its own, zel_mesh.so, so that zel loads assimp only for a name
// that could be a mesh: linking it costs every process start some 5 ms.
#include <string>

namespace zel::import {

enum class MeshAnswer { not_a_mesh, imported, refused };

// What the program asks of the import: the angle of the feature edges, in degrees.
struct MeshRequest {
  double angle = 1.0;
};

// The module's entry: whether the file at path is a mesh by its name, and if so its model file's
// text and its faces (hidden::bytes_of), or why it is refused (naming the file). Imported with the
// default options and bounds but the request's.
using ImportMeshEntry = MeshAnswer (*)(const std::string& path, const MeshRequest& request,
                                       std::string& text, std::string& faces, std::string& reason);
inline constexpr const char* kImportMeshEntry = "zel_import_mesh";

}  // namespace zel::import
