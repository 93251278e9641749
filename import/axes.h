#pragma once

// From the mesh's axes to zel's. zel's view at latitude 0 and longitude 0 looks from +y, with +z
// up and +x to the right. A mesh with +y up is seen from +z, so its point (x, y, z) becomes
// (x, z, y): its up is zel's up and its front faces the viewer, not mirrored. Any other up axis is
// first brought to +y by the smallest rotation, so +z up gives (x, -y, z).
#include <optional>
#include <string_view>

#include "import/mesh.h"

namespace zel::import {

enum class Up { plus_x, minus_x, plus_y, minus_y, plus_z, minus_z };

// "+y", "-z", "y" (meaning +y), case ignored; nothing for anything else.
std::optional<Up> up_named(std::string_view name);
std::string_view up_name(Up up);

// The up axis of a format that says nothing of it in the file: +z for STL and 3MF (Z-up in 3D
// printing and CAD, and in 3MF's own definition), +y for every other (OBJ, PLY, OFF, glTF by its
// definition, 3DS as its files are read by other viewers), by the name's extension.
Up format_up(std::string_view name);

// Collada's up_axis ("X_UP", "Y_UP", "Z_UP") of the document's own asset, which comes first in
// it; nothing where the text before the asset's end names none.
std::optional<Up> collada_up_axis(std::string_view text);

// An up axis given as a number (0 for x, 1 for y, 2 for z) and a sign (1 or -1), as FBX does;
// nothing for any other.
std::optional<Up> up_of_axis(int axis, int sign);

Point to_zel_axes(const Point& p, Up up);
void change_axes(Mesh& mesh, Up up);

}  // namespace zel::import
