#pragma once

// The one place that knows assimp: it reads a mesh file and turns the scene into our Mesh.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/mesh_read.h"

namespace zel::import {

// Reads with the node transforms applied and nothing else done to the polygons: no
// triangulation, no welding. The library reads through ConfinedFiles (import/confined_files.h):
// nothing outside the mesh's folder. A file is refused when the library cannot make a scene of it
// or the scene is damaged; what zel does not draw (animation, bones, cameras, lights, textures) is
// dropped before the scene is checked, and an error the library only logs refuses nothing.
// Faces take the file's colours where it has them (per-vertex colours times the material's
// diffuse colour, as renderers combine them), else their material's.
Result<MeshRead> read_mesh_file(const std::string& path);
// The same, from bytes in memory, which may refer to no file at all; the extension ("obj",
// ".ply") tells the format.
Result<MeshRead> read_mesh_bytes(std::span<const unsigned char> bytes, std::string_view extension);

// Whether the library reads files with this extension (".obj", "STL"), case ignored.
bool reads_extension(std::string_view extension);

}  // namespace zel::import
