#include "viewer/platform/model_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <map>

#include "machine/cp437.h"
#include "viewer/platform/pc.h"

namespace zel {

MeshReader mesh_reader = nullptr;

namespace {

constexpr std::string_view kCut = "...";
// A slow file is polled this long between two calls of the host.
constexpr int kSliceMilliseconds = 100;

// The whole paths of command-line names whose record text is not the name itself, by that text.
std::map<std::string, std::string>& remembered() {
  static std::map<std::string, std::string> paths;
  return paths;
}

// "..." and as much of the end of the codes as fits, from just after a "/" where one lets it.
std::string cut_from_the_end(const std::string& codes) {
  const size_t room = kRecordNameLength - kCut.size();
  const std::string end = codes.substr(codes.size() - room);
  const size_t slash = end.find('/');
  if (slash != std::string::npos && slash + 1 < end.size()) {
    return std::string(kCut) + end.substr(slash + 1);
  }
  return std::string(kCut) + end;
}

}  // namespace

void forget_record_names() {
  remembered().clear();
}

std::string record_text_of(std::string_view command_line_name) {
  const std::optional<std::string> own = machine::utf8_to_cp437(command_line_name);
  if (own && own->size() <= kRecordNameLength) {
    // The text names this file from now on, not one remembered for an earlier name.
    remembered().erase(*own);
    return *own;
  }
  const std::string codes = machine::utf8_to_cp437(command_line_name, '?');
  const std::string text = codes.size() <= kRecordNameLength ? codes : cut_from_the_end(codes);
  remembered()[text] = std::string(command_line_name);
  return text;
}

// The state of a stream read in slices: the descriptor, which never blocks, and what the host
// threw while a read waited.
struct ModelFile::Slices {
  int fd = -1;
  std::exception_ptr stop;

  static ssize_t read(void* cookie, char* buffer, size_t size) {
    auto* s = static_cast<Slices*>(cookie);
    for (;;) {
      if (s->stop) {
        errno = EINTR;
        return -1;
      }
      const ssize_t n = ::read(s->fd, buffer, size);
      if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return n;
      pollfd ready{s->fd, POLLIN, 0};
      ::poll(&ready, 1, kSliceMilliseconds);
      // An exception must not cross the C library's reading code: it is kept, the read fails,
      // and end_if_stopped throws it again.
      try {
        machine::Machine& m = pc();
        if (m.host != nullptr) m.host->between_file_reads(m);
      } catch (...) {
        s->stop = std::current_exception();
      }
    }
  }
  static int close(void* cookie) {
    auto* s = static_cast<Slices*>(cookie);
    return ::close(s->fd);
  }
};

std::string path_of_record(const char* record_text) {
  const auto known = remembered().find(record_text);
  return known != remembered().end() ? known->second : machine::cp437_to_utf8(record_text);
}

ModelFile::ModelFile(const char* record_text) {
  const std::string path = path_of_record(record_text);
  if (mesh_reader != nullptr) {
    switch (mesh_reader(path, imported_, problem_, &faces_)) {
      case MeshOutcome::not_a_mesh:
        break;
      case MeshOutcome::imported:
        stream_ = ::fmemopen(imported_.data(), imported_.size(), "r");
        return;
      case MeshOutcome::refused:
        return;
    }
  }
  // The open itself does not wait: a named pipe with no writer would otherwise hold the viewer
  // forever, and reads as an empty file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int reason = errno;
    ::close(fd);
    errno = reason;
    return;
  }
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
    const int flags = ::fcntl(fd, F_GETFL);
    stream_ =
        flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ? nullptr : ::fdopen(fd, "r");
  } else {
    slices_ = std::make_unique<Slices>();
    slices_->fd = fd;
    stream_ = ::fopencookie(slices_.get(), "r", {Slices::read, nullptr, nullptr, Slices::close});
    if (stream_ == nullptr) slices_.reset();
  }
  if (stream_ == nullptr) {
    const int reason = errno;
    ::close(fd);
    errno = reason;
  }
}

ModelFile::~ModelFile() {
  if (stream_ != nullptr) std::fclose(stream_);
}

void ModelFile::end_if_stopped() {
  if (slices_ && slices_->stop) std::rethrow_exception(slices_->stop);
}

}  // namespace zel
