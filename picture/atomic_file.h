#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zel::picture {

// How the new file comes into being before it takes the path's name. An unnamed file in the
// target's folder (O_TMPFILE) leaves nothing behind whatever ends the program while it is written;
// where the file system or the system lacks it, a hidden file beside the target is used instead.
enum class NewFile { unnamed_first, named };

// Writes bytes as the file at path, whole or not at all: into a new file in the target's folder,
// flushed to the disk, then renamed over the target, so a reader sees the old file or the new one
// and never a part. A symbolic link is followed as the shell's `>` follows it, also one that
// names no file yet: the link stays and the file it names is written. A target that exists and is
// not a regular file (a folder, a FIFO, a device) is refused before anything is opened, so a FIFO
// without a reader never blocks, and so is one the user may not write ("Permission denied"), as
// `>` refuses it. SIGINT or SIGTERM during the write, when they would end the program, first
// remove the new file. On failure returns false with the reason (without the path), leaves no new
// file behind and the old one untouched. A new file gets the usual permissions (0666 less the
// umask), a replaced one keeps its own.
bool write_file_atomically(const std::string& path, std::span<const uint8_t> bytes,
                           std::string& reason, NewFile how = NewFile::unnamed_first);

// Whether the two names lead to one file (the same device and inode, links followed): writing the
// one would replace the other.
bool same_file(const std::string& a, const std::string& b);

// For tests: called at each step of a write, in the order the steps come for the way it is made
// (unnamed: written, then named; named: named, then written), before the rename.
enum class WriteStep { written, named };
extern void (*write_step_hook)(WriteStep step);

}  // namespace zel::picture
