#include "import/confined_open.h"

#include <fcntl.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#define ZEL_HAS_OPENAT2 1
#endif
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zel::import {

namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows before ELOOP
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
#if defined(__EMSCRIPTEN__)
// The page's file system has no O_PATH: a name is found by opening it for reading, which opens no
// FIFO or device there (it holds only the files the page was given).
constexpr int kFind = O_RDONLY | O_NONBLOCK;
#else
constexpr int kFind = O_PATH;
#endif

OpenResult refused(std::string why) {
  return {OpenedFile{}, std::move(why)};
}

std::string reason_of(int error) {
  if (error == ENOENT) return kNotFound;
  if (error == EXDEV) return kOutsideFolder;
  return std::strerror(error);
}

// The file found at `at` (a descriptor of the name alone, O_PATH, which opens nothing), opened for
// reading only when it is a regular file: a device never sees an open (a tape would wind), nor a
// FIFO. It is opened through /proc/self/fd, which reaches what was found and not what the name
// leads to by now; where /proc is missing, by `again` (the name opened once more), kept only when
// that is the same file. Takes `at` over.
OpenResult read_found(int at, const std::function<int()>& again) {
  struct stat found {};
  if (::fstat(at, &found) != 0) {
    const int error = errno;
    ::close(at);
    return refused(std::strerror(error));
  }
  if (!S_ISREG(found.st_mode)) {
    ::close(at);
    return refused(kNotRegularFile);
  }
#if defined(__EMSCRIPTEN__)
  (void)again;
  const int fd = at;
  at = -1;
#else
  int fd = ::open(("/proc/self/fd/" + std::to_string(at)).c_str(), kReadFlags);
  if (fd < 0 && errno == ENOENT) fd = again();
#endif
  const int error = errno;
  if (at >= 0) ::close(at);
  if (fd < 0) return refused(reason_of(error));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != found.st_dev ||
      info.st_ino != found.st_ino) {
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
  const int at = ::open(path.c_str(), kFind | O_CLOEXEC);
  if (at < 0) return refused(std::strerror(errno));
  return read_found(at, [&] { return ::open(path.c_str(), kReadFlags); });
}

MeshFolder::MeshFolder(const std::string& mesh_path, Beneath how) : how_(how) {
  const std::size_t slash = mesh_path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : mesh_path.substr(0, slash);
  fd_ = ::open(folder.c_str(), kFind | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) error_ = errno;
}

MeshFolder::~MeshFolder() {
  if (fd_ >= 0) ::close(fd_);
}

OpenResult MeshFolder::open(std::string_view relative) const {
  if (fd_ < 0) return refused(std::strerror(error_));
  if (relative.empty() || relative.starts_with('/')) return refused(kOutsideFolder);
#if defined(ZEL_HAS_OPENAT2)
  if (how_ == Beneath::kernel_first) {
    const std::string name(relative);
    const auto beneath = [&](int flags) {
      open_how how{};
      how.flags = static_cast<uint64_t>(flags);
      how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
      return static_cast<int>(::syscall(SYS_openat2, fd_, name.c_str(), &how, sizeof how));
    };
    const int at = beneath(O_PATH | O_CLOEXEC);
    if (at >= 0) return read_found(at, [&] { return beneath(kReadFlags); });
    // A kernel before 5.6, or a sandbox that forbids the call: the walk does the same.
    if (errno != ENOSYS && errno != EPERM) return refused(reason_of(errno));
  }
#else
  (void)how_;  // without openat2 (the page's build), always the walk
#endif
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
    // Each step opened as a name only: a link is read and followed here, never by the kernel.
    const int at = ::openat(folders.current(), step.c_str(), kFind | O_NOFOLLOW | O_CLOEXEC);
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
    if (last && S_ISREG(info.st_mode)) {
      const int folder = folders.current();
      return read_found(at,
                        [&] { return ::openat(folder, step.c_str(), kReadFlags | O_NOFOLLOW); });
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
