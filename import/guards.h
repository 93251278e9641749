#pragma once

// Checks of a file's declared counts against its size, made before the import library reads it:
// that library allocates for a count as soon as it reads it, so a few bytes that claim billions of
// points would take all the memory there is.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zel::import {

// How much of a file's start the checks look at.
constexpr std::size_t kHeadBytes = 65536;

// Why the counts that the header of an OFF, PLY, binary STL or glb file declares cannot fit in its
// file_size bytes ("declares 3535352353 points in 40 bytes"); empty when they can, or when the
// format declares none. head is the start of the file, up to kHeadBytes.
std::string declared_counts_problem(std::string_view extension, std::span<const unsigned char> head,
                                    uint64_t file_size);

}  // namespace zel::import
