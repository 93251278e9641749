#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zel::picture {

// Writes bytes as the file at path, whole or not at all: into a new file beside it, flushed to the
// disk, then renamed over path, so a reader sees the old file or the new one and never a part.
// A path that exists and is not a regular file (a folder, a FIFO, a device) is refused before
// anything is opened, so a FIFO without a reader never blocks. A link is followed and the file it
// names replaced. On failure returns false with the reason (without the path), leaves no new file
// behind and the old one untouched. A new file gets the usual permissions (0666 less the umask), a
// replaced one keeps its own.
bool write_file_atomically(const std::string& path, std::span<const uint8_t> bytes,
                           std::string& reason);

}  // namespace zel::picture
