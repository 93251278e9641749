#pragma once

// Checks of a file's declared counts against its size, made before the import library reads it:
// that library allocates for a count as soon as it reads it, so a few bytes that claim billions of
// points would take all the memory there is. Only for the formats the library reads (binary STL
// and glb); our own readers check their counts as they read them, in the same words.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zel::import {

// How much of a file's start the checks look at.
constexpr std::size_t kHeadBytes = 65536;

// Why the counts that the header of a binary STL or glb file declares cannot fit in its file_size
// bytes ("declares 100000000 triangles in 134 bytes"); empty when they can, or when the format
// declares none. head is the start of the file, up to kHeadBytes.
std::string declared_counts_problem(std::string_view extension, std::span<const unsigned char> head,
                                    uint64_t file_size);

// The saturating product of a count and a size in bytes: counts past 2^64 / 1024 are kManyBytes.
constexpr uint64_t kManyBytes = UINT64_MAX / 1024;
uint64_t bytes_for(uint64_t count, uint64_t size);

// "3 points", "1 vertex", "more than 10^16 faces": a count and its noun, one or many.
std::string counted_text(uint64_t count, std::string_view one, std::string_view many);

// "declares 3535352353 points in 39 bytes": what a header declares that its file cannot hold.
std::string declares_problem(const std::string& what, uint64_t file_size);

}  // namespace zel::import
