#pragma once

// The one place that knows assimp: it reads a mesh file and turns the scene into our Mesh.
#include <span>
#include <string>
#include <string_view>

#include "import/mesh.h"

namespace zel::import {

struct MeshRead {
  Mesh mesh;            // the points in the scene's own axes, after the node transforms
  std::string problem;  // why the file was refused; empty when it was read
};

// Reads with the node transforms applied and nothing else done to the polygons: no
// triangulation, no welding. Any error the library logs refuses the file, except the two of an OBJ
// file that names a material it does not define (such a material has no colour here).
MeshRead read_mesh_file(const std::string& path);
// The same, from bytes in memory; the extension ("obj", ".ply") tells the format.
MeshRead read_mesh_bytes(std::span<const unsigned char> bytes, std::string_view extension);

// Whether the library reads files with this extension (".obj", "STL"), case ignored.
bool reads_extension(std::string_view extension);

}  // namespace zel::import
