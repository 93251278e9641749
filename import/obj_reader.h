#pragma once

// Wavefront OBJ read in one pass of our own, without the import library's scene: the file streams
// through a small buffer, each point ("v") is numbered by its exact position as it goes by, and
// faces ("f", any number of corners), polylines ("l", each segment a line) and the materials in
// use ("usemtl", with the diffuse colours "Kd" of the "mtllib" files) are kept as lists of those
// numbers. Indices may be negative (counted back from the last point) or point forward; "g" and
// "o" group the faces in the order the import library gives them. Points ("p"), normals and
// texture coordinates are read past. A material file is opened only through MeshFolder
// (import/mesh_folder.h): one that is missing, outside the mesh's folder or not a regular file is
// a note, and the lines it would have coloured are colour 15.
#include <string>
#include <string_view>

#include "import/mesh_read.h"

namespace zel::import {

// The mesh of the OBJ file at path: its points welded by position (weld_points then numbers them
// by first use), faces before any usemtl and those of a material no file defines without a colour,
// a material file defines without Kd in the library's 0.6 grey; the points' own colours (r g b
// after x y z), where the file gives them, times the material's.
Result<MeshRead> read_obj_file(const std::string& path);

// The same from the text of an OBJ file whose material files would lie beside path.
Result<MeshRead> read_obj_text(std::string_view text, const std::string& path);

}  // namespace zel::import
