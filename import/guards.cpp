#include "import/guards.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "import/mesh_module.h"

namespace zel::import {

namespace {

bool starts_with_solid(std::string_view text) {
  return is_word_ignoring_case(text.substr(0, 5), "solid");
}

// A binary STL file: an 80-byte header, a 32-bit count, 50 bytes a triangle. The library takes
// the file as binary when 84 + 50 * count matches the size in 32-bit arithmetic, so a count that
// wraps round to the size would pass there.
Result<void> check_stl(std::span<const unsigned char> head, uint64_t file_size) {
  std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  // A text STL may begin with a byte-order mark and spaces before its "solid".
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  const bool text_like = starts_with_solid(text);
  if (head.size() < 84) {
    if (text_like) return {};
    return Problem{"is " + counted_text(file_size, "byte", "bytes") +
                   " long, too short for a binary STL file (its header and count take 84)"};
  }
  uint32_t count = 0;
  std::memcpy(&count, head.data() + 80, sizeof count);  // little-endian, as the machine is
  const uint64_t needed = 84 + uint64_t{50} * count;
  const bool wraps = static_cast<uint32_t>(needed) == static_cast<uint32_t>(file_size);
  if (needed > file_size && (wraps || !text_like)) {
    return Problem{declares_problem(counted_text(count, "triangle", "triangles"), file_size)};
  }
  if (needed < file_size && !text_like) {
    return Problem{
        "is " + counted_text(file_size, "byte", "bytes") + " long, but a binary STL file of the " +
        counted_text(count, "triangle", "triangles") + " it declares is " + std::to_string(needed)};
  }
  return {};
}

// A binary glTF file: "glTF", a 32-bit version, then the 32-bit length of the whole file.
Result<void> check_glb(std::span<const unsigned char> head, uint64_t file_size) {
  if (head.size() < 12 || std::memcmp(head.data(), "glTF", 4) != 0) return {};
  uint32_t length = 0;
  std::memcpy(&length, head.data() + 8, sizeof length);
  if (length > file_size)
    return Problem{declares_problem(counted_text(length, "byte", "bytes"), file_size)};
  return {};
}

}  // namespace

uint64_t bytes_for(uint64_t count, uint64_t size) {
  return size != 0 && count > kManyBytes / size ? kManyBytes : count * size;
}

std::string counted_text(uint64_t count, std::string_view one, std::string_view many) {
  return (count >= kManyBytes ? std::string("more than 10^16") : std::to_string(count)) + " " +
         std::string(count == 1 ? one : many);
}

std::string declares_problem(const std::string& what, uint64_t file_size) {
  return "declares " + what + " in " + std::to_string(file_size) + " bytes";
}

Result<void> check_declared_counts(std::string_view extension, std::span<const unsigned char> head,
                                   uint64_t file_size) {
  // The extension with or without its dot, taken as a name's ending.
  if (extension.starts_with('.')) extension.remove_prefix(1);
  const auto is = [&](std::string_view kind) { return is_word_ignoring_case(extension, kind); };
  if (is("stl")) return check_stl(head, file_size);
  if (is("glb")) return check_glb(head, file_size);
  return {};
}

}  // namespace zel::import
