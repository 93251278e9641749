#include "import/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "import/confined_open.h"

namespace zel::import {

WholeFile whole_file(const std::string& path) {
  WholeFile out;
  // Opened without waiting, and only a regular file: the name may have changed since its check.
  OpenResult opened = open_regular_file(path);
  if (!opened.file.is_open()) {
    out.problem = opened.why == kNotRegularFile ? "is " + opened.why : opened.why;
    return out;
  }
  const int fd = opened.file.release();
  std::string& text = out.text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0)
    text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) out.problem = std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!out.problem.empty()) text.clear();
  return out;
}

}  // namespace zel::import
