#pragma once

// Files opened for reading as a mesh reader needs them: the files a mesh refers to only beneath
// its folder. An absolute name, a ".." that climbs out of the folder, or a symbolic link whose
// target lies outside it is never opened, nor is anything that is not a regular file (a FIFO
// would hold the read for ever; it is opened without waiting and told by what was opened). Our
// own readers (an OBJ file's materials) and the import library's file system
// (import/confined_files.h) open through it.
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

// The file at path opened for reading without waiting on it, kept only when what was opened is a
// regular file.
OpenResult open_regular_file(const std::string& path);

// The folder of a mesh: every file it refers to is opened beneath it.
class MeshFolder {
 public:
  // The folder of the file at mesh_path ("" or no slash: the current one).
  explicit MeshFolder(const std::string& mesh_path);

  // The file at `relative` (no leading slash) in the folder or below it: no step of it may climb
  // out of the folder, every link on the way resolved it must still lie in it, and what is
  // opened must be a regular file.
  OpenResult open(std::string_view relative) const;

 private:
  std::string folder_;       // the mesh's folder as its name gives it: "" for the current one
  std::string real_folder_;  // the same with every link resolved
};

}  // namespace zel::import
