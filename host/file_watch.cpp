#include "host/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace zel::host {

std::unique_ptr<FileWatch> FileWatch::open(const std::string& path, std::string& error) {
  const std::filesystem::path file(path);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  const std::string name = file.filename().string();
  if (name.empty()) {
    error = "cannot watch " + path + ": not a file name";
    return nullptr;
  }
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot watch files: ") + std::strerror(errno);
    return nullptr;
  }
  // Only what ends a write of a name in the folder: not every write of a file being written.
  if (::inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    error = "cannot watch " + folder + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileWatch>(new FileWatch(fd, name));
}

FileWatch::~FileWatch() {
  ::close(fd_);
}

bool FileWatch::take_change() {
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;  // nothing waits (EAGAIN), or the watch is gone
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* event_name = buffer + at + sizeof event;
      // The name is padded with NULs to its field's length.
      if (event.len > 0 && (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) &&
          name_ == std::string(event_name, ::strnlen(event_name, event.len))) {
        changed = true;
      }
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  return changed;
}

}  // namespace zel::host
