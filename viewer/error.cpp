#include "viewer/error.h"

#include <string>
#include <string_view>

#include "machine/regs.h"
#include "machine/video_bios.h"
#include "viewer/platform/console.h"
#include "viewer/platform/dos.h"
#include "viewer/platform/pc.h"

namespace zel {

namespace {

// The error stream as perror writes it: on the screen at the cursor through the BIOS's character
// output ("\n" as CR LF), and on the process's real stderr unless a graphics mode is on.
void write_error_stream(std::string_view text) {
  Machine& m = pc();
  for (const char c : text) {
    Regs r;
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
  if (m.stream_mirror && !graphics_mode_on(m)) m.stream_mirror(2, text);
}

// The report names the source file without its folders, as it stands in the source tree.
std::string_view base_name(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void error(const char* message) {
  zel::puts(message);
  zel::exit(1);
}

void assertion_failed(const char* condition, const char* file, int line) {
  std::string report = "Assertion failed: ";
  report += condition;
  report += ", file ";
  report += base_name(file);
  report += ", line " + std::to_string(line) + "\n";
  write_error_stream(report);
  write_error_stream("Abnormal program termination\n");
  zel::exit(3);
}

}  // namespace zel
