/*
 * Serves Assimp's file requests, for reading only, through folder_. Exists and Open both record a
 * refused name in refused_, and Open lists in opened_ what it opened besides the mesh. The mesh
 * may come from mesh_text_ instead: that stream reads the string where it lies, so this object
 * must outlive it. Streams are made in Open and deleted in Close.
 */
#include "import/confined_files.h"

#include <assimp/MemoryIOWrapper.h>
#include <assimp/IOStream.hpp>

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace zel::import {

namespace {

// A file opened for reading, through the C library's buffer.
class FileStream : public Assimp::IOStream {
 public:
  // Takes file over and closes it when destroyed; size is fixed here and does not follow a file
  // that grows.
  FileStream(std::FILE* file, std::size_t size) : file_(file), size_(size) {}
  ~FileStream() override { std::fclose(file_); }

  size_t Read(void* buffer, size_t size, size_t count) override {
    return size == 0 ? 0 : std::fread(buffer, size, count, file_);
  }
  size_t Write(const void*, size_t, size_t) override { return 0; }
  aiReturn Seek(size_t offset, aiOrigin origin) override {
    const int whence = origin == aiOrigin_SET   ? SEEK_SET
                       : origin == aiOrigin_CUR ? SEEK_CUR
                                                : SEEK_END;
    // fseek takes a long, so a larger offset fails here rather than turning negative in the cast.
    if (offset > LONG_MAX) return aiReturn_FAILURE;
    return std::fseek(file_, static_cast<long>(offset), whence) == 0 ? aiReturn_SUCCESS
                                                                     : aiReturn_FAILURE;
  }
  size_t Tell() const override {
    const long at = std::ftell(file_);
    return at < 0 ? 0 : static_cast<size_t>(at);
  }
  size_t FileSize() const override { return size_; }
  void Flush() override {}

 private:
  std::FILE* file_;
  std::size_t size_;
};

}  // namespace

ConfinedFiles::ConfinedFiles(std::string mesh_path, std::string mesh_text)
    : folder_(std::move(mesh_path)), mesh_text_(std::move(mesh_text)) {}

void ConfinedFiles::note_refusal(const RefusedFile& refusal) const {
  for (const RefusedFile& r : refused_) {
    // The first refusal of a reference stays, so a name given to Exists and then to Open is listed
    // once.
    if (r.reference == refusal.reference) return;
  }
  refused_.push_back(refusal);
}

bool ConfinedFiles::Exists(const char* name) const {
  if (name == nullptr) return false;
  auto checked = folder_.check(name);
  if (auto* refusal = std::get_if<RefusedFile>(&checked)) note_refusal(*refusal);
  return std::holds_alternative<std::monostate>(checked);
}

Assimp::IOStream* ConfinedFiles::Open(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr || std::strchr(mode, 'w') != nullptr ||
      std::strchr(mode, 'a') != nullptr || std::strchr(mode, '+') != nullptr) {
    return nullptr;
  }
  const bool mesh = name == folder_.mesh_path();
  // Empty text counts as none given: the mesh is then read from the folder.
  if (mesh && !mesh_text_.empty()) {
    return new Assimp::MemoryIOStream(reinterpret_cast<const uint8_t*>(mesh_text_.data()),
                                      mesh_text_.size());
  }
  auto opened = folder_.open(name);
  if (auto* refusal = std::get_if<RefusedFile>(&opened)) {
    note_refusal(*refusal);
    return nullptr;
  }
  OpenFile& file = std::get<OpenFile>(opened);
  const std::size_t size = static_cast<std::size_t>(file.size());
  std::FILE* stream = ::fdopen(file.fd(), "rb");
  if (stream == nullptr) return nullptr;
  // Once fdopen succeeds, stream owns the descriptor and closes it; released any earlier, it would
  // leak when fdopen fails.
  file.release();
  if (!mesh) opened_.emplace_back(name);
  return new FileStream(stream, size);
}

void ConfinedFiles::Close(Assimp::IOStream* stream) {
  delete stream;
}

}  // namespace zel::import
