#pragma once

// OFF files as geomview defines them and CGAL writes them: the header keyword with its prefixes
// (ST texture coordinates, C colours, N normals, n a dimension; the keyword itself may be left
// out), the counts of points, faces and edges, then the points and the faces. '#' starts a comment
// anywhere. A face has any number of corners and may end with its colour; a point with C has one.
#include <span>
#include <string>
#include <string_view>

#include "import/mesh_read.h"

namespace zel::import {

// The mesh of an OFF file's text. Colours are red, green and blue (and alpha, not used), integers
// from 0 to 255 or reals from 0 to 1; a face's own colour wins over its corners', whose mean it
// takes otherwise; a single number (an index into a colour map) is no colour. A face of two corners
// is a line; one of fewer has nothing to draw. Four-dimensional files, and binary ones, are
// refused as such.
Result<MeshRead> read_off_text(std::string_view text);

Result<MeshRead> read_off_file(const std::string& path);

}  // namespace zel::import
