#include "import/confined_open.h"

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

// The folder part of a name: "" for "x.obj", "/" for "/x.obj".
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

// The name with "." and empty steps gone and each ".." taking the step before it; empty when a
// ".." would leave the folder.
std::string within_folder(std::string_view relative) {
  std::vector<std::string_view> steps;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view step = relative.substr(start, end - start);
    if (step == "..") {
      if (steps.empty()) return "";
      steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string_view step : steps) {
    if (!out.empty()) out += '/';
    out += step;
  }
  return out;
}

OpenResult refusal(std::string why) {
  return {OpenedFile(), std::move(why)};
}

}  // namespace

OpenedFile::~OpenedFile() {
  if (fd_ >= 0) ::close(fd_);
}

OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

int OpenedFile::release() {
  return std::exchange(fd_, -1);
}

OpenResult open_regular_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return refusal(errno == ENOENT ? kNotFound : std::strerror(errno));
  OpenedFile file(fd, 0);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return refusal(kNotRegularFile);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {OpenedFile(file.release(), static_cast<uint64_t>(info.st_size)), ""};
}

MeshFolder::MeshFolder(const std::string& mesh_path)
    : folder_(folder_of(mesh_path)), real_folder_(real_path(folder_)) {}

OpenResult MeshFolder::open(std::string_view relative) const {
  const std::string inside = relative.starts_with('/') ? "" : within_folder(relative);
  if (inside.empty()) return refusal(kOutsideFolder);
  const std::string path = (folder_.empty() ? "" : folder_ == "/" ? "/" : folder_ + "/") + inside;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return refusal(errno == ENOENT ? kNotFound : std::strerror(errno));
  }
  // Every link on the way resolved, the file must still lie in the folder.
  const std::string real = real_path(path);
  if (!lies_in(real, real_folder_)) return refusal(kOutsideFolder);
  if (!S_ISREG(info.st_mode)) return refusal(kNotRegularFile);
  return open_regular_file(real);
}

}  // namespace zel::import
