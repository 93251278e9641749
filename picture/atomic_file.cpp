#include "picture/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "picture/write_all.h"

namespace zel::picture {

namespace {

constexpr size_t kTemporaryStem = 200;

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

}  // namespace

bool write_file_atomically(const std::string& path, std::span<const uint8_t> bytes,
                           std::string& reason) {
  namespace fs = std::filesystem;
  fs::path target = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    std::error_code error;
    target = fs::weakly_canonical(target, error);
    if (error) {
      reason = error.message();
      return false;
    }
  }
  mode_t mode = new_file_mode();
  if (::stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      reason = "it is " + kind_of(info.st_mode) + ", not a regular file";
      return false;
    }
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    reason = std::strerror(errno);
    return false;
  }
  if (target.filename().empty()) {
    reason = "the name ends in a folder";
    return false;
  }

  // A dot name, so that a folder listing taken meanwhile does not show it as a picture; cut, so
  // that the longest name the folder allows still has room for the suffix.
  const std::string name = target.filename().string().substr(0, kTemporaryStem);
  std::string temporary = (target.parent_path() / ("." + name + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  const bool written =
      ::fchmod(fd, mode) == 0 &&
      write_all(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) &&
      ::fsync(fd) == 0;
  const int write_error = errno;
  const bool closed = ::close(fd) == 0;
  const int close_error = errno;
  if (written && closed && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  const int failure = !written ? write_error : !closed ? close_error : errno;
  ::unlink(temporary.c_str());
  reason = std::strerror(failure);
  return false;
}

}  // namespace zel::picture
