// The process entry: fonts, the virtual PC, the host (a window, or a script when ZEL_SCRIPT names
// one), then the viewer's own main flow.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "host/hosts.h"
#include "machine/cp437.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "message/shown_word.h"
#include "viewer/main_flow.h"
#include "viewer/mode_byte.h"
#include "viewer/platform/pc.h"

namespace {

constexpr const char* kUsage =
    "usage: zel [MODEL]\n"
    "Views a wireframe model. Choose the adapter, the projection and the model file on the\n"
    "options screen with the mouse, then SHOW; move the mouse to turn the model, click to return.\n"
    "\n"
    "  MODEL       the model file to show\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Environment:\n"
    "  ZEL_SCRIPT=FILE   run without a window, driven by the commands in FILE\n";

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// A descriptor 0 to 2 that the caller left closed would be the next one any library opens (the
// window's X connection among them), and the program's messages would go into it: each such
// descriptor becomes /dev/null first.
void fill_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

int run(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("zel 2.0\n");
    return 0;
  }

  std::string font_error;
  const auto fonts = zel::machine::load_system_fonts(font_error);
  if (!fonts) {
    std::fprintf(stderr, "zel: %s\n", zel::message::shown_text(font_error).c_str());
    return 1;
  }

  zel::machine::Machine machine(*fonts);
  machine.stream_mirror = [](int fd, std::string_view text) {
    write_all(fd, zel::machine::cp437_to_utf8(text));
  };
  zel::attach_machine(&machine);
  zel::startup_mode = zel::read_mode_byte("/proc/self/exe");

  try {
    const char* script = std::getenv("ZEL_SCRIPT");
    const std::string model = argc > 1 ? argv[1] : "";
    auto host = script && *script ? zel::host::open_script_host(machine, script)
                                  : zel::host::open_sdl_host(machine, model);
    machine.host = host.get();
    zel::main(argc, argv);
  } catch (const zel::machine::ProgramExit& e) {
    zel::attach_machine(nullptr);
    return e.status;
  }
}

}  // namespace

int main(int argc, char** argv) {
  fill_standard_descriptors();
  // The model's own blocks come from malloc and end in "OUT OF MEMORY"; anything else that finds
  // no memory (a small limit at start-up, a huge script) ends here with one line.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    static constexpr char kMessage[] = "zel: not enough memory\n";
    write_all(2, kMessage);
    return 1;
  }
}
