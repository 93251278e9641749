#include "host/file_watch.h"

#include <limits.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace zel::host {

namespace {

namespace fs = std::filesystem;

// What ends a write of a name in a folder (not every write of a file being written), what makes
// or takes away a name, and the folder itself going.
constexpr uint32_t kWritten = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr uint32_t kNamed = IN_CREATE | IN_DELETE | IN_MOVED_FROM;
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
constexpr int kMostLinks = 40;  // as many as the kernel follows before ELOOP

// The folder and the name of the path, of each link it leads through, then of the file it names.
std::vector<FileWatch::Spot> spots_of(const std::string& path) {
  std::vector<FileWatch::Spot> spots;
  std::string current = path;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    const fs::path file(current);
    spots.push_back(
        {file.has_parent_path() ? file.parent_path().string() : ".", file.filename().string()});
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), to.data(), to.size());
    if (n < 0) break;
    to.resize(static_cast<size_t>(n));
    current =
        to.starts_with('/') || !file.has_parent_path() ? to : (file.parent_path() / to).string();
  }
  return spots;
}

// Whether the name is there and complete as soon as it is made: anything but a regular file (a
// link, a folder, a FIFO, a device), which is only written after.
bool made_whole(const FileWatch::Spot& spot) {
  struct stat info {};
  return ::lstat((fs::path(spot.folder) / spot.name).c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

std::unique_ptr<FileWatch> FileWatch::open(const std::string& path, std::string& error) {
  const std::filesystem::path file(path);
  if (file.filename().empty()) {
    error = "cannot watch " + path + ": not a file name";
    return nullptr;
  }
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot watch files: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<FileWatch> watch(new FileWatch(fd, path));
  watch->follow_path();
  const Spot& own = watch->spots_.front();
  if (own.wd < 0) {
    ::inotify_add_watch(fd, own.folder.c_str(), kWritten | kNamed | IN_ONLYDIR);
    error = "cannot watch " + own.folder + ": " + std::strerror(errno);
    return nullptr;
  }
  watch->present_ = watch->file_exists();
  return watch;
}

FileWatch::~FileWatch() {
  ::close(fd_);
}

bool FileWatch::follow_path() {
  std::vector<Spot> fresh = spots_of(path_);
  bool newly_watched = false;
  for (Spot& s : fresh) {
    const auto known = std::find_if(spots_.begin(), spots_.end(), [&](const Spot& old) {
      return old.wd >= 0 && old.folder == s.folder;
    });
    if (known != spots_.end()) {
      s.wd = known->wd;
      continue;
    }
    s.wd = ::inotify_add_watch(fd_, s.folder.c_str(), kWritten | kNamed | IN_ONLYDIR);
    newly_watched |= s.wd >= 0;
  }
  spots_ = std::move(fresh);
  return newly_watched;
}

bool FileWatch::file_exists() const {
  struct stat info {};
  return ::stat(path_.c_str(), &info) == 0;
}

bool FileWatch::take_change() {
  bool changed = false;
  bool seen = false;  // a notice of one of the names, or of a folder
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;  // nothing waits (EAGAIN)
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* event_name = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        // Notices were lost: any of them may have been of the file.
        changed = seen = true;
        continue;
      }
      if (event.mask & kFolderGone) {
        // Removed, or moved away: its names wait to be watched again by their path.
        for (Spot& s : spots_) {
          if (s.wd == event.wd) {
            s.wd = -1;
            seen = true;
          }
        }
        if (event.mask & IN_MOVE_SELF) ::inotify_rm_watch(fd_, event.wd);
        continue;
      }
      if (event.len == 0) continue;
      // The name is padded with NULs to its field's length.
      const std::string name(event_name, ::strnlen(event_name, event.len));
      for (const Spot& s : spots_) {
        if (s.wd != event.wd || s.name != name) continue;
        seen = true;
        // A new name is a change when it is made whole at once (a link, or a folder or FIFO in
        // the file's place, for the reader to say why it cannot be read); a new file is not
        // written yet, and a name taken away is judged below by whether the file is still there.
        if ((event.mask & kWritten) || ((event.mask & IN_CREATE) && made_whole(s))) changed = true;
      }
    }
  }
  const bool unwatched =
      std::any_of(spots_.begin(), spots_.end(), [](const Spot& s) { return s.wd < 0; });
  if (!seen && !unwatched) return changed;
  // The path may lead elsewhere now, through a changed link or a folder made again.
  const bool newly_watched = follow_path();
  const bool present = file_exists();
  if (present != present_ && (!present || newly_watched)) changed = true;
  present_ = present;
  return changed;
}

}  // namespace zel::host
