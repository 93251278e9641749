#pragma once

// A drawing's model as bytes, as the mesh import sends a mesh at its full resolution from its own
// process.
#include <string>
#include <string_view>

#include "drawing/model.h"

namespace zel::drawing {

std::string bytes_of(const Model& model);

// The model of bytes_of's bytes. Any other bytes (cut short, a record or a face with a point the
// model does not have, starts that go back, a colour for each face missing) give false.
bool model_of(std::string_view bytes, Model& model);

}  // namespace zel::drawing
