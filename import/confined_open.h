#pragma once

// Files opened for reading as a mesh reader needs them: the mesh itself without waiting on it,
// and the files it refers to only beneath its folder. Each is told by what was opened (fstat of
// the descriptor), never by a name looked at before: a name swapped meanwhile (for a FIFO, or a
// folder for a link out) changes nothing of what is read.
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::import {

// A descriptor open for reading, closed with the object.
class OpenedFile {
 public:
  OpenedFile() = default;
  OpenedFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~OpenedFile();
  OpenedFile(OpenedFile&& other) noexcept;
  OpenedFile& operator=(OpenedFile&& other) noexcept;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  uint64_t size() const { return size_; }
  // The descriptor handed over: the caller closes it.
  int release();

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

struct OpenResult {
  OpenedFile file;  // open when why is empty
  // "not found", "outside the mesh's folder", "not a regular file", or the system's reason.
  std::string why;
};

inline constexpr const char* kNotFound = "not found";
inline constexpr const char* kOutsideFolder = "outside the mesh's folder";
inline constexpr const char* kNotRegularFile = "not a regular file";

// The file at path, found as a name alone (O_PATH) and opened for reading only when that is a
// regular file, through the descriptor of what was found: a FIFO or a device is never opened.
OpenResult open_regular_file(const std::string& path);

// How a name is followed beneath the folder: by the kernel (openat2 with RESOLVE_BENEATH), or by
// a walk of one openat(O_NOFOLLOW) step at a time, each symbolic link read and followed by hand.
// The walk is what a kernel without openat2 gets; tests ask for each.
enum class Beneath { kernel_first, walk };

// The folder of a mesh, held open: every file it refers to is opened relative to it.
class MeshFolder {
 public:
  // The folder of the file at mesh_path ("" or no slash: the current one).
  explicit MeshFolder(const std::string& mesh_path, Beneath how = Beneath::kernel_first);
  ~MeshFolder();
  MeshFolder(const MeshFolder&) = delete;
  MeshFolder& operator=(const MeshFolder&) = delete;

  // The file at `relative` (no leading slash) in the folder or below it: no step of it, nor of a
  // link it leads through, may climb out of the folder, a link may not name an absolute path,
  // and what is opened must be a regular file.
  OpenResult open(std::string_view relative) const;

 private:
  OpenResult walk(std::string_view relative) const;

  int fd_ = -1;
  int error_ = 0;  // why the folder could not be opened
  Beneath how_;
};

}  // namespace zel::import
