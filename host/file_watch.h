#pragma once

#include <memory>
#include <string>

namespace zel::host {

// Notice of a file being changed on disk, through inotify. The watch is on the file's folder, so
// it holds whichever way the file is written: in place (the name is closed after writing) or the
// way editors save, to another name renamed over it (the name is moved to). A file that does not
// exist yet is noticed once it is written.
class FileWatch {
 public:
  // A watch of the file at `path`; null with the reason in `error` when its folder cannot be
  // watched.
  static std::unique_ptr<FileWatch> open(const std::string& path, std::string& error);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Readable when notices wait: a host can sleep on it together with its other input.
  int fd() const { return fd_; }

  // Reads every notice that waits, without blocking; true when one of them was the file's being
  // written or moved in place. Notices of other files in the folder are dropped.
  bool take_change();

 private:
  FileWatch(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  int fd_;
  std::string name_;
};

}  // namespace zel::host
