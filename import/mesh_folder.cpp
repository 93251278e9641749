#include "import/mesh_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace zel::import {

namespace {

constexpr const char* kOutside = "outside the mesh's folder";
constexpr const char* kNotRegular = "not a regular file";

// The folder part of a name as the library builds names from it: "" for "x.obj", "/" for "/x.obj".
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string real_path(const std::string& path) {
  char* real = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string out = real;
  std::free(real);
  return out;
}

// Whether path lies in folder or below it; both have their links resolved.
bool lies_in(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  if (folder == "/") return true;
  return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

// The reference with "." and empty steps gone and each ".." taking the step before it; empty when
// a ".." would leave the folder.
std::string within_folder(const std::string& reference) {
  std::vector<std::string> steps;
  std::size_t start = 0;
  while (start <= reference.size()) {
    std::size_t end = reference.find('/', start);
    if (end == std::string::npos) end = reference.size();
    const std::string step = reference.substr(start, end - start);
    if (step == "..") {
      if (steps.empty()) return "";
      steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& step : steps) out += (out.empty() ? "" : "/") + step;
  return out;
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

Note material_note(const RefusedFile& refusal) {
  if (refusal.why == "not found") return {NoteKind::material_not_found, refusal.reference, ""};
  if (refusal.why == kOutside) return {NoteKind::material_outside, refusal.reference, ""};
  if (refusal.why == kNotRegular) return {NoteKind::material_not_regular, refusal.reference, ""};
  return {NoteKind::material_unreadable, refusal.reference, refusal.why};
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

MeshFolder::MeshFolder(std::string mesh_path)
    : mesh_path_(std::move(mesh_path)), folder_(folder_of(mesh_path_)) {
  if (!mesh_path_.empty()) real_folder_ = real_path(folder_);
}

std::string MeshFolder::name_of(const std::string& reference) const {
  return (folder_.empty() ? "" : folder_ == "/" ? "/" : folder_ + "/") + reference;
}

MeshFolder::Resolved MeshFolder::resolve(const std::string& name, bool decoded) const {
  Resolved r;
  if (mesh_path_.empty()) {
    r.refusal = {name, kOutside};
    return r;
  }
  if (name == mesh_path_) {
    r.path = name;
    return r;
  }
  // The library names a file it refers to as the mesh's folder, a slash, and the reference.
  std::string reference = name;
  if (folder_ == "/" && name.starts_with("/")) {
    reference = name.substr(1);
  } else if (!folder_.empty() && name.starts_with(folder_ + "/")) {
    reference = name.substr(folder_.size() + 1);
  }
  r.refusal.reference = reference;
  const std::string inside = reference.starts_with('/') ? "" : within_folder(reference);
  if (inside.empty()) {
    r.refusal.why = kOutside;
    return r;
  }
  const std::string path = name_of(inside);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    r.refusal.why = error == ENOENT ? "not found" : std::strerror(error);
    const std::string plain = decoded ? "" : percent_decoded(reference);
    if (error != ENOENT || plain.empty()) return r;
    // The decoded name goes through every check again, from the mesh's folder.
    Resolved again = resolve(name_of(plain), true);
    again.refusal.reference = reference;
    return again;
  }
  // Every link on the way resolved, the file must still lie in the folder.
  const std::string real = real_path(path);
  if (!lies_in(real, real_folder_)) {
    r.refusal.why = kOutside;
    return r;
  }
  if (!S_ISREG(info.st_mode)) {
    r.refusal.why = kNotRegular;
    return r;
  }
  r.path = real;
  return r;
}

std::variant<std::monostate, RefusedFile> MeshFolder::check(const std::string& name) const {
  Resolved r = resolve(name);
  if (r.path.empty()) return std::move(r.refusal);
  return std::monostate{};
}

std::variant<OpenFile, RefusedFile> MeshFolder::open(const std::string& name) const {
  Resolved r = resolve(name);
  if (r.path.empty()) return std::move(r.refusal);
  if (r.refusal.reference.empty()) r.refusal.reference = name;
  // Opened without waiting, so that a file swapped for a FIFO meanwhile holds nothing up.
  const int fd = ::open(r.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    r.refusal.why = std::strerror(errno);
    return std::move(r.refusal);
  }
  OpenFile file(fd, 0);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    r.refusal.why = kNotRegular;
    return std::move(r.refusal);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return OpenFile(file.release(), static_cast<uint64_t>(info.st_size));
}

}  // namespace zel::import
