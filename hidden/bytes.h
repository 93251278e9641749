#pragma once

// Arrays of plain values as bytes, each its count (64 bits) then its values as they lie in memory:
// how a mesh's faces and a drawing's model travel from the import's process to the viewer's.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zel::hidden {

template <class T>
void put_array(std::string& out, const std::vector<T>& values) {
  const uint64_t count = values.size();
  out.append(reinterpret_cast<const char*>(&count), sizeof count);
  out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// Takes an array off the front of `in`; false when `in` is too short for its count.
template <class T>
bool take_array(std::string_view& in, std::vector<T>& values) {
  uint64_t count = 0;
  if (in.size() < sizeof count) return false;
  std::memcpy(&count, in.data(), sizeof count);
  in.remove_prefix(sizeof count);
  if (count > in.size() / sizeof(T)) return false;
  values.resize(count);
  // An empty vector's data() may be null, which memcpy may not be given even for no bytes.
  if (count != 0) std::memcpy(values.data(), in.data(), count * sizeof(T));
  in.remove_prefix(count * sizeof(T));
  return true;
}

}  // namespace zel::hidden
