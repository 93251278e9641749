#include "import/confined_open.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace zel::import {

namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows before ELOOP
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

OpenResult refused(std::string why) {
  return {OpenedFile{}, std::move(why)};
}

std::string reason_of(int error) {
  if (error == ENOENT) return kNotFound;
  if (error == EXDEV) return kOutsideFolder;
  return std::strerror(error);
}

// A descriptor opened without waiting, kept when it is of a regular file, which then blocks on
// its reads as a file does.
OpenResult regular(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return refused(std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return refused(kNotRegularFile);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {OpenedFile{fd, static_cast<uint64_t>(info.st_size)}, ""};
}

void split_into(std::deque<std::string>& steps, std::string_view path) {
  std::deque<std::string> front;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) front.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  steps.insert(steps.begin(), front.begin(), front.end());
}

// The target of the link open (O_PATH) at fd.
bool link_text(int fd, std::string& target) {
  std::string text(4096, '\0');
  const ssize_t n = ::readlinkat(fd, "", text.data(), text.size());
  if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return false;
  text.resize(static_cast<std::size_t>(n));
  target = std::move(text);
  return true;
}

// The folders the walk is in, below the mesh's folder; each closed with the walk.
class Folders {
 public:
  explicit Folders(int top) : top_(top) {}
  ~Folders() {
    for (const int fd : below_) ::close(fd);
  }
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;
  int current() const { return below_.empty() ? top_ : below_.back(); }
  void enter(int fd) { below_.push_back(fd); }
  // False when the step up would leave the mesh's folder.
  bool leave() {
    if (below_.empty()) return false;
    ::close(below_.back());
    below_.pop_back();
    return true;
  }

 private:
  int top_;
  std::vector<int> below_;
};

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
  const int fd = ::open(path.c_str(), kReadFlags);
  if (fd < 0) return refused(std::strerror(errno));
  return regular(fd);
}

MeshFolder::MeshFolder(const std::string& mesh_path, Beneath how) : how_(how) {
  const std::size_t slash = mesh_path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : mesh_path.substr(0, slash);
  fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) error_ = errno;
}

MeshFolder::~MeshFolder() {
  if (fd_ >= 0) ::close(fd_);
}

OpenResult MeshFolder::open(std::string_view relative) const {
  if (fd_ < 0) return refused(std::strerror(error_));
  if (relative.empty() || relative.starts_with('/')) return refused(kOutsideFolder);
  if (how_ == Beneath::kernel_first) {
    open_how how{};
    how.flags = kReadFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const std::string name(relative);
    const long fd = ::syscall(SYS_openat2, fd_, name.c_str(), &how, sizeof how);
    if (fd >= 0) return regular(static_cast<int>(fd));
    // A kernel before 5.6, or a sandbox that forbids the call: the walk does the same.
    if (errno != ENOSYS && errno != EPERM) return refused(reason_of(errno));
  }
  return walk(relative);
}

OpenResult MeshFolder::walk(std::string_view relative) const {
  std::deque<std::string> steps;
  split_into(steps, relative);
  Folders folders(fd_);
  int links = 0;
  while (!steps.empty()) {
    const std::string step = std::move(steps.front());
    steps.pop_front();
    if (step == ".") continue;
    if (step == "..") {
      if (!folders.leave()) return refused(kOutsideFolder);
      continue;
    }
    const bool last = steps.empty();
    if (last) {
      const int fd = ::openat(folders.current(), step.c_str(), kReadFlags | O_NOFOLLOW);
      if (fd >= 0) return regular(fd);
      if (errno != ELOOP) return refused(reason_of(errno));
    }
    // A folder on the way, or a link (the last step found one): opened as a name only.
    const int at = ::openat(folders.current(), step.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (at < 0) return refused(reason_of(errno));
    struct stat info {};
    if (::fstat(at, &info) != 0) {
      const int error = errno;
      ::close(at);
      return refused(std::strerror(error));
    }
    if (S_ISLNK(info.st_mode)) {
      std::string target;
      const bool read = link_text(at, target);
      ::close(at);
      if (!read) return refused(std::strerror(errno));
      if (++links > kMostLinks) return refused(std::strerror(ELOOP));
      if (target.starts_with('/')) return refused(kOutsideFolder);
      split_into(steps, target);
      continue;
    }
    if (!S_ISDIR(info.st_mode)) {
      ::close(at);
      return refused(last ? kNotRegularFile : std::strerror(ENOTDIR));
    }
    if (last) {
      ::close(at);
      return refused(kNotRegularFile);
    }
    folders.enter(at);
  }
  return refused(kNotRegularFile);
}

}  // namespace zel::import
