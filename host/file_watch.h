#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zel::host {

// Notice of a file being changed on disk, through inotify. The watch is on the file's folder, so
// it holds whichever way the file is written: in place (the name is closed after writing) or the
// way editors save, to another name renamed over it (the name is moved to). A file that does not
// exist yet is noticed once it is written. A symbolic link is followed to the file it names, so
// that writes to that file are seen, through the link or not, and the link's own folder is watched
// too, for the link being changed. A name made in the file's place that is no regular file (a
// folder, a FIFO) is a change at once, for the reader to say why it cannot be read. A file that
// goes away (removed, renamed away, or its folder
// removed) is a change as well, for the reader to find it missing; a folder that was removed is
// watched again once it is back.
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

  // Reads every notice that waits, without blocking; true when the file has been written, moved in
  // place, or has gone, since the last call. Notices of other files in the folders are dropped.
  bool take_change();

  // A name that is watched: the folder and the name in it of the path, of each link it leads
  // through, and of the file they name at last; wd -1 while the folder cannot be watched.
  struct Spot {
    std::string folder, name;
    int wd = -1;
  };

 private:
  FileWatch(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // The spots of the path as it now leads, each folder watched that can be; true when one was
  // watched that was not before.
  bool follow_path();
  bool file_exists() const;

  int fd_;
  std::string path_;
  std::vector<Spot> spots_;
  bool present_ = false;  // whether the file was there at the last look
};

}  // namespace zel::host
