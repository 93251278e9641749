#include "viewer/platform/stdio.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/platform/dos.h"
#include "viewer/platform/events.h"
#include "viewer/platform/pc.h"

namespace zel {

namespace {

constexpr int kStdout = 1;
constexpr int kStderr = 2;

// The description the next perror reports instead of the system's text for errno.
std::string pending_file_error;

}  // namespace

// On the screen through the BIOS's character output, "\n" as CR LF, and on the process's real
// stream unless a graphics mode is on (the readout beside a view stays on the screen).
void write_stream(int fd, std::string_view text) {
  machine::Machine& m = pc();
  const bool mirror = !m.graphics_mode_on();
  for (const char c : text) {
    machine::Regs r;
    r.ah = 0x0E;
    r.bh = m.video.active_page;
    if (c == '\n') {
      r.al = '\r';
      int86(0x10, r);
      r.ah = 0x0E;
    }
    r.al = static_cast<uint8_t>(c);
    int86(0x10, r);
  }
  if (mirror) program_events().stream_written(fd, text);
}

int puts(const char* text) {
  std::string line(text);
  line += '\n';
  write_stream(kStdout, line);
  return 0;
}

int printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return length;
  }
  std::vector<char> text(static_cast<size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  write_stream(kStdout, std::string_view(text.data(), static_cast<size_t>(length)));
  return length;
}

void perror(const char* text) {
  const int saved = errno;
  std::string description = pending_file_error.empty() ? std::strerror(saved) : pending_file_error;
  pending_file_error.clear();
  std::string line = text != nullptr ? text : "";
  line += ": ";
  line += description;
  line += '\n';
  write_stream(kStderr, line);
}

void set_file_error(const std::string& description) {
  pending_file_error = description;
}

}  // namespace zel
