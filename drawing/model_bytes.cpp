/*
 * Turns a model into one flat string and back. Writer and reader go through the same five arrays
 * in the same order, so a change to one needs the same change in the other and in the size sum.
 * Reading ends by checking the contents.
 */
#include "drawing/model_bytes.h"

#include <algorithm>

#include "hidden/bytes.h"

namespace zel::drawing {

std::size_t size_of_bytes(const Model& model) {
  // Five 8-byte counts come first: one point, no records and starts {0} take 40 + 12 + 4 = 56
  // bytes.
  return 5 * sizeof(uint64_t) + model.points.size() * sizeof(float) +
         model.records.size() * sizeof(Record) +
         (model.indices.size() + model.starts.size()) * sizeof(uint32_t) +
         model.face_colours.size() * sizeof(int16_t);
}

void put_model(std::string& out, const Model& model) {
  out.reserve(out.size() + size_of_bytes(model));
  hidden::put_array(out, model.points);
  hidden::put_array(out, model.records);
  hidden::put_array(out, model.indices);
  hidden::put_array(out, model.starts);
  hidden::put_array(out, model.face_colours);
}

std::string bytes_of(const Model& model) {
  std::string out;
  put_model(out, model);
  return out;
}

bool model_of(std::string_view bytes, Model& model) {
  // Each call takes its array off the front, so the order matters and leftover bytes are refused.
  // On false the model may already be partly overwritten.
  return hidden::take_array(bytes, model.points) && hidden::take_array(bytes, model.records) &&
         hidden::take_array(bytes, model.indices) && hidden::take_array(bytes, model.starts) &&
         hidden::take_array(bytes, model.face_colours) && bytes.empty() && model_holds(model);
}

bool model_holds(const Model& model) {
  const std::size_t n = model.point_count();
  // The empty test comes first because front(), back() and size() - 1 need an entry.
  if (model.points.size() % 3 != 0 || model.starts.empty() || model.starts.front() != 0 ||
      model.starts.back() != model.indices.size() ||
      model.face_colours.size() != model.starts.size() - 1) {
    return false;
  }
  for (std::size_t k = 1; k < model.starts.size(); ++k) {
    if (model.starts[k] < model.starts[k - 1] + 3) return false;
  }
  // Points count from 0, so p == n is already outside.
  return std::none_of(model.indices.begin(), model.indices.end(),
                      [n](uint32_t p) { return p >= n; }) &&
         std::none_of(model.records.begin(), model.records.end(),
                      [n](const Record& r) { return r.point >= n; });
}

}  // namespace zel::drawing
