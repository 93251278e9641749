#pragma once

// PLY files, text and binary (either byte order): the points of the "vertex" element (x, y, z and
// their colours), the polygons of "face" (vertex_indices or vertex_index, and their colours), the
// triangle strips of "tristrips" and the lines of "edge" (vertex1, vertex2). Every other element
// and property is read past. The import library reads PLY too, but without the faces' colours.
#include <string>
#include <string_view>

#include "import/mesh_read.h"

namespace zel::import {

// The mesh of a PLY file's bytes. Colours (red, green and blue, or diffuse_red and so on; alpha is
// not used) are on their type's scale: 0 to 255 for bytes, 0 to 65535 for 16-bit integers, 0 to 1
// for reals. A face's own colour wins over its corners', whose mean it takes otherwise.
Result<MeshRead> read_ply_bytes(std::string_view bytes);

Result<MeshRead> read_ply_file(const std::string& path);

}  // namespace zel::import
