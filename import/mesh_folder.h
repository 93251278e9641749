#pragma once

// The files a mesh may read: the mesh itself, and the files it refers to only where they lie in
// the mesh's folder or below it. An absolute name, a ".." that climbs out of the folder, or a
// symbolic link whose target lies outside it is never opened, nor is anything that is not a
// regular file (a FIFO would hold the read for ever). Our own readers (an OBJ file's materials)
// and the import library's file system (import/confined_files.h) both open through it.
#include <cstdint>
#include <string>
#include <variant>

#include "import/result.h"

namespace zel::import {

struct RefusedFile {
  std::string reference;  // as the mesh names it, relative to its folder: "../../etc/passwd"
  std::string why;        // "outside the mesh's folder", "not found", "not a regular file", ...
};

// The note of a material file that was refused: missing, outside the folder, not a regular file.
Note material_note(const RefusedFile& refusal);

// A regular file open for reading; closed with this object.
class OpenFile {
 public:
  OpenFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  OpenFile(OpenFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
  OpenFile& operator=(OpenFile&&) = delete;
  OpenFile(const OpenFile&) = delete;
  ~OpenFile();
  int fd() const { return fd_; }
  uint64_t size() const { return size_; }
  // The descriptor, no longer closed by this object.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
  uint64_t size_;
};

class MeshFolder {
 public:
  // The mesh at mesh_path and its folder; with an empty path, no file at all (a mesh in memory).
  explicit MeshFolder(std::string mesh_path);

  // The file of that name (the mesh's own name, or the mesh's folder, a slash and a reference, as
  // the import library builds names), opened; or the reference and why it was refused. A name
  // not found is tried once more percent-decoded, as glTF writes its URIs ("a%20b.bin" for
  // "a b.bin"); the refusal names the reference as the file has it.
  std::variant<OpenFile, RefusedFile> open(const std::string& name) const;
  // Whether open would open it (without opening it); the refusal when not.
  std::variant<std::monostate, RefusedFile> check(const std::string& name) const;

  const std::string& mesh_path() const { return mesh_path_; }
  // The name of a reference in the mesh's folder, as open takes it: "dir/boat.mtl".
  std::string name_of(const std::string& reference) const;

 private:
  struct Resolved {
    std::string path;  // what to open; empty when refused
    RefusedFile refusal;
  };
  Resolved resolve(const std::string& name, bool decoded = false) const;

  std::string mesh_path_;
  std::string folder_;       // the mesh's folder as its name gives it: "" for the current one
  std::string real_folder_;  // the same with every link resolved
};

}  // namespace zel::import
