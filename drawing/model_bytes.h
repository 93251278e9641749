#pragma once

// A drawing's model as bytes, as the mesh import sends a mesh at its full resolution from its own
// process: its arrays in turn (points, records, indices, starts, face colours), each its count as
// 8 bytes and then its values.
#include <string>
#include <string_view>

#include "drawing/model.h"

namespace zel::drawing {

std::string bytes_of(const Model& model);

// Appends the bytes of bytes_of to out.
void put_model(std::string& out, const Model& model);

// The size of bytes_of's bytes.
std::size_t size_of_bytes(const Model& model);

// The model of bytes_of's bytes. Any other bytes (cut short, or a model model_holds refuses) give
// false.
bool model_of(std::string_view bytes, Model& model);

// Whether the model is one a drawing can take: whole points, starts from 0 that go up by three or
// more to the number of indices, a colour for each face, and no face or record with a point the
// model does not have.
bool model_holds(const Model& model);

}  // namespace zel::drawing
