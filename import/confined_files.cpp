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

// The folder part of a name as the library builds names from it: "" for "x.obj", "/" for "/x.obj".
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name with each %XX (two hexadecimal digits) as the byte it stands for; empty where a % is
// not followed by two such digits, or where nothing is encoded.
std::string percent_decoded(const std::string& text) {
  if (text.find('%') == std::string::npos) return "";
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const int high = i + 2 < text.size() ? digit(text[i + 1]) : -1;
    const int low = high >= 0 ? digit(text[i + 2]) : -1;
    if (low < 0 || (high == 0 && low == 0)) return "";
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

ConfinedFiles::ConfinedFiles(std::string mesh_path, std::string mesh_text)
    : mesh_path_(std::move(mesh_path)),
      mesh_text_(std::move(mesh_text)),
      folder_(folder_of(mesh_path_)) {
  if (!mesh_path_.empty()) beneath_.emplace(mesh_path_);
}

ConfinedFiles::Resolved ConfinedFiles::resolve(const std::string& name, bool decoded) const {
  Resolved r;
  if (!beneath_) {
    r.refusal = {name, kOutsideFolder};
    return r;
  }
  if (name == mesh_path_) {
    r.mesh = true;
    if (mesh_text_.empty()) {
      OpenResult opened = open_regular_file(name);
      r.file = std::move(opened.file);
      r.refusal = {name, opened.why};
    }
    return r;
  }
  // The library names a file it refers to as the mesh's folder, a slash, and the reference.
  std::string reference = name;
  if (folder_ == "/" && name.starts_with("/")) {
    reference = name.substr(1);
  } else if (!folder_.empty() && name.starts_with(folder_ + "/")) {
    reference = name.substr(folder_.size() + 1);
  }
  OpenResult opened = beneath_->open(reference);
  r.file = std::move(opened.file);
  r.refusal = {reference, opened.why};
  if (opened.why != kNotFound || decoded) return r;
  const std::string plain = percent_decoded(reference);
  if (plain.empty()) return r;
  // The decoded name goes through every check again, from the mesh's folder.
  Resolved again = resolve((folder_.empty()  ? ""
                            : folder_ == "/" ? "/"
                                             : folder_ + "/") +
                               plain,
                           true);
  again.refusal.reference = reference;
  return again;
}

void ConfinedFiles::note_refusal(const RefusedFile& refusal) const {
  for (const RefusedFile& r : refused_) {
    if (r.reference == refusal.reference) return;
  }
  refused_.push_back(refusal);
}

bool ConfinedFiles::Exists(const char* name) const {
  if (name == nullptr) return false;
  const Resolved r = resolve(name);
  const bool there = r.file.is_open() || (r.mesh && !mesh_text_.empty());
  if (!there) note_refusal(r.refusal);
  return there;
}

Assimp::IOStream* ConfinedFiles::Open(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr || std::strchr(mode, 'w') != nullptr ||
      std::strchr(mode, 'a') != nullptr || std::strchr(mode, '+') != nullptr) {
    return nullptr;
  }
  Resolved r = resolve(name);
  if (r.mesh && !mesh_text_.empty()) {
    return new Assimp::MemoryIOStream(reinterpret_cast<const uint8_t*>(mesh_text_.data()),
                                      mesh_text_.size());
  }
  if (!r.file.is_open()) {
    note_refusal(r.refusal);
    return nullptr;
  }
  const std::size_t size = static_cast<std::size_t>(r.file.size());
  std::FILE* file = ::fdopen(r.file.fd(), "rb");
  if (file == nullptr) return nullptr;
  r.file.release();
  if (!r.mesh) opened_.push_back(r.refusal.reference);
  return new FileStream(file, size);
}

void ConfinedFiles::Close(Assimp::IOStream* stream) {
  delete stream;
}

}  // namespace zel::import
