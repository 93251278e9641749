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

Point to_zel_axes(const Point& p, Up up);
void change_axes(Mesh& mesh, Up up);

}  // namespace zel::import
