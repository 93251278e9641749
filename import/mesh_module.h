#pragma once

// The mesh import in a module of its own, zel_mesh.so, so that zel loads assimp only for a name
// that could be a mesh: linking it costs every process start some 5 ms.
#include <string>

namespace zel::import {

enum class MeshAnswer { not_a_mesh, imported, refused };

// The module's entry: whether the file at path is a mesh by its name, and if so its model file's
// text, or why it is refused (naming the file). Imported with the default options and bounds.
using ImportMeshEntry = MeshAnswer (*)(const std::string& path, std::string& text,
                                       std::string& reason);
inline constexpr const char* kImportMeshEntry = "zel_import_mesh";

}  // namespace zel::import
