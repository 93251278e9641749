#include "import/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "import/confined_open.h"

namespace zel::import {

Result<std::string> whole_file(const std::string& path) {
  // Opened without waiting, and only a regular file: the name may have changed since its check.
  OpenResult opened = open_regular_file(path);
  if (!opened.file.is_open()) {
    return Problem{opened.why == kNotRegularFile ? "is " + opened.why : opened.why};
  }
  const int fd = opened.file.release();
  std::string text;
  std::string problem;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0)
    text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) problem = std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!problem.empty()) return Problem{problem};
  return text;
}

}  // namespace zel::import
