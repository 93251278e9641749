#include "picture/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>

#include "picture/write_all.h"

namespace zel::picture {

void (*write_step_hook)(WriteStep step) = nullptr;

namespace {

namespace fs = std::filesystem;

constexpr size_t kTemporaryStem = 200;
constexpr int kMostLinks = 40;  // as many as the kernel follows before ELOOP
constexpr int kNameTries = 100;
constexpr std::array kStopSignals = {SIGINT, SIGTERM};

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void step(WriteStep s) {
  if (write_step_hook != nullptr) write_step_hook(s);
}

// The path the shell's `>` would write: the links of the last part followed, one that names no
// file yet included, each relative to the folder of the link that holds it.
std::optional<std::string> link_target(const std::string& path, std::string& reason) {
  std::string current = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), to.data(), to.size());
    if (n < 0) {
      reason = std::strerror(errno);
      return std::nullopt;
    }
    to.resize(static_cast<size_t>(n));
    const fs::path folder = fs::path(current).parent_path();
    current = to.starts_with('/') || folder.empty() ? to : (folder / to).string();
  }
  reason = std::strerror(ELOOP);
  return std::nullopt;
}

// The new file while it has a name of its own: a stop signal that would end the program removes
// it first, then ends the program by the same signal. A signal the program handles or ignores is
// left to it: the write then goes on to its end. The program writes one file at a time.
class NamedTemporary {
 public:
  NamedTemporary() {
    for (size_t i = 0; i < kStopSignals.size(); ++i) {
      struct sigaction old {};
      ::sigaction(kStopSignals[i], nullptr, &old);
      if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_handler = remove_and_stop;
      sigemptyset(&action.sa_mask);
      installed_[i] = ::sigaction(kStopSignals[i], &action, nullptr) == 0;
    }
  }
  ~NamedTemporary() {
    disarm();
    for (size_t i = 0; i < kStopSignals.size(); ++i) {
      if (installed_[i]) ::signal(kStopSignals[i], SIG_DFL);
    }
  }
  NamedTemporary(const NamedTemporary&) = delete;
  NamedTemporary& operator=(const NamedTemporary&) = delete;

  // Set before the name is made, so that no moment passes with the name there and not known.
  void arm(const std::string& path) {
    armed_ = 0;
    if (path.size() >= path_.size()) return;
    std::memcpy(path_.data(), path.c_str(), path.size() + 1);
    armed_ = 1;
  }
  void disarm() { armed_ = 0; }

 private:
  static void remove_and_stop(int signal) {
    if (armed_ != 0) ::unlink(path_.data());
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }

  static inline std::array<char, PATH_MAX + kTemporaryStem> path_{};
  static inline volatile sig_atomic_t armed_ = 0;
  std::array<bool, kStopSignals.size()> installed_{};
};

// A hidden name beside the target, as yet unused: the dot keeps a folder listing taken meanwhile
// from showing it as a picture; the cut leaves room for the suffix in the longest name allowed.
std::string temporary_path(const fs::path& folder, const std::string& name) {
  static std::mt19937 random{std::random_device{}()};
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[random() % kLetters.size()];
  return (folder / ('.' + name.substr(0, kTemporaryStem) + '.' + suffix)).string();
}

bool write_and_sync(int fd, mode_t mode, std::span<const uint8_t> bytes) {
  return ::fchmod(fd, mode) == 0 &&
         write_all(fd, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}) &&
         ::fsync(fd) == 0;
}

// The named temporary, closed, renamed over the target; removed when either fails.
bool take_its_place(int fd, const std::string& temporary, const std::string& target,
                    std::string& reason) {
  const bool closed = ::close(fd) == 0;
  if (closed && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  reason = std::strerror(errno);
  ::unlink(temporary.c_str());
  return false;
}

enum class Made { done, failed, unsupported };

// Written unnamed, then given a hidden name (a link through /proc/self/fd) and renamed.
Made write_unnamed(const fs::path& folder, const std::string& target, mode_t mode,
                   std::span<const uint8_t> bytes, NamedTemporary& named, std::string& reason) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return Made::unsupported;
    reason = std::strerror(errno);
    return Made::failed;
  }
  if (!write_and_sync(fd, mode, bytes)) {
    reason = std::strerror(errno);
    ::close(fd);
    return Made::failed;
  }
  step(WriteStep::written);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const std::string name = fs::path(target).filename().string();
  for (int tries = 0; tries < kNameTries; ++tries) {
    const std::string temporary = temporary_path(folder, name);
    named.arm(temporary);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      step(WriteStep::named);
      const bool placed = take_its_place(fd, temporary, target, reason);
      named.disarm();
      return placed ? Made::done : Made::failed;
    }
    const int failure = errno;
    named.disarm();
    if (failure == EEXIST) continue;
    ::close(fd);
    // Without /proc the unnamed file cannot be given a name.
    if (failure == ENOENT) return Made::unsupported;
    reason = std::strerror(failure);
    return Made::failed;
  }
  ::close(fd);
  reason = std::strerror(EEXIST);
  return Made::failed;
}

// Written under a hidden name from the start, then renamed.
bool write_named(const fs::path& folder, const std::string& target, mode_t mode,
                 std::span<const uint8_t> bytes, NamedTemporary& named, std::string& reason) {
  const std::string name = fs::path(target).filename().string();
  for (int tries = 0; tries < kNameTries; ++tries) {
    const std::string temporary = temporary_path(folder, name);
    named.arm(temporary);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int failure = errno;
      named.disarm();
      if (failure == EEXIST) continue;
      reason = std::strerror(failure);
      return false;
    }
    step(WriteStep::named);
    if (!write_and_sync(fd, mode, bytes)) {
      reason = std::strerror(errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      named.disarm();
      return false;
    }
    step(WriteStep::written);
    const bool placed = take_its_place(fd, temporary, target, reason);
    named.disarm();
    return placed;
  }
  reason = std::strerror(EEXIST);
  return false;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool write_file_atomically(const std::string& path, std::span<const uint8_t> bytes,
                           std::string& reason, NewFile how) {
  const std::optional<std::string> target = link_target(path, reason);
  if (!target) return false;
  mode_t mode = new_file_mode();
  struct stat info {};
  if (::stat(target->c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      reason = "it is " + kind_of(info.st_mode) + ", not a regular file";
      return false;
    }
    // A rename needs only the folder's permission: the file's own is asked as `>` would ask it.
    if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
      reason = std::strerror(errno);
      return false;
    }
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    reason = std::strerror(errno);
    return false;
  }
  if (fs::path(*target).filename().empty()) {
    reason = "the name ends in a folder";
    return false;
  }
  const fs::path parent = fs::path(*target).parent_path();
  const fs::path folder = parent.empty() ? fs::path(".") : parent;
  NamedTemporary named;
  if (how == NewFile::unnamed_first) {
    const Made made = write_unnamed(folder, *target, mode, bytes, named, reason);
    if (made != Made::unsupported) return made == Made::done;
  }
  return write_named(folder, *target, mode, bytes, named, reason);
}

}  // namespace zel::picture
