#pragma once

// A 3MF file is a zip archive whose relationships (_rels/.rels) name its model part. The import
// library aborts the process on a model part the archive does not hold, so the archive's parts are
// checked before the library reads it: its central directory for the names, the relationships
// inflated from their entry.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "import/result.h"

namespace zel::import {

// Fills out with the bytes at offset; false when the source does not have them all.
using ReadAt = std::function<bool(uint64_t offset, std::span<unsigned char> out)>;

// A problem only for an archive whose relationships name a model part it does not hold: anything
// else (not a zip archive, no relationships, none of the model's type) is left to the library,
// which says so itself.
Result<void> check_package_parts(const ReadAt& read, uint64_t size);
Result<void> check_package_file(const std::string& path);
Result<void> check_package_bytes(std::span<const unsigned char> bytes);

}  // namespace zel::import
