#pragma once

// Binary STL read in one pass of our own, without the import library's scene: 50 bytes a
// triangle become three welded point numbers as they stream by, so the file's mesh never stands
// in memory in its unwelded form.
#include <cstdint>
#include <span>
#include <string>

#include "import/mesh_read.h"

namespace zel::import {

// Whether this reader takes the file: a binary STL (84 + 50 * count bytes, as the import library
// tells them too) of at least one triangle, without the colour header ("COLOR=") that the
// library reads. head is the file's start, at least its first 84 bytes.
bool is_plain_binary_stl(std::span<const unsigned char> head, uint64_t file_size);

// The triangles as polygons of welded points, exactly as weld_points leaves them, one material
// without a colour; refuses a point that is not finite as the library's reader does, and a file
// that is_plain_binary_stl does not take.
Result<MeshRead> read_binary_stl(const std::string& path);

}  // namespace zel::import
