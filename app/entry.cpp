// The process entry: the command line, fonts, the virtual PC, then either a picture written from
// it (--output) or the host (a window, or a script when ZEL_SCRIPT names one) running the viewer's
// own main flow.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/mesh_reader.h"
#include "app/picture_output.h"
#include "app/version.h"
#include "host/hosts.h"
#include "host/window/window_module.h"
#include "machine/cp437.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "message/shown_text.h"
#include "picture/write_all.h"
#include "viewer/hidden_lines.h"
#include "viewer/main_flow.h"
#include "viewer/mode_byte.h"
#include "viewer/platform/model_files.h"
#include "viewer/platform/pc.h"
#include "viewer/viewing_loop.h"

namespace {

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
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  zel::host::UsageError usage;
  const std::optional<zel::host::CommandLine> line =
      zel::host::parse_command_line(arguments, usage);
  if (!line) {
    std::fprintf(stderr, "zel: %s (see zel --help)\n", usage.message.c_str());
    return 2;
  }
  if (line->help) {
    std::fputs(zel::host::usage_text().c_str(), stdout);
    return 0;
  }
  if (line->version) {
    std::printf("zel %s\n", zel::host::kVersion);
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
    zel::picture::write_all(fd, zel::machine::cp437_to_utf8(text));
  };
  zel::attach_machine(&machine);
  zel::startup_mode = zel::read_mode_byte("/proc/self/exe");
  if (line->phosphor) machine.set_phosphor(*line->phosphor);
  zel::readout_shown = !line->no_readout;
  zel::watch_model_file = line->watch;
  zel::show_at_start = line->show;
  zel::mesh_reader = zel::host::read_mesh;
  if (line->angle) zel::host::set_mesh_angle(*line->angle);
  if (line->hidden == "remove") zel::hidden_lines = zel::HiddenLines::remove;
  if (line->hidden == "dashed") zel::hidden_lines = zel::HiddenLines::dashed;
  zel::hidden_lines_note = [](const char* text) {
    const std::string shown = zel::message::shown_text(zel::machine::cp437_to_utf8(text));
    std::fprintf(stderr, "zel: %s\n", shown.c_str());
  };

  try {
    if (!line->output.empty()) {
      const int status = zel::host::write_picture(machine, *line, zel::startup_mode);
      zel::attach_machine(nullptr);
      return status;
    }
    if (line->adapter) zel::startup_mode = static_cast<int16_t>(*line->adapter);
    if (line->perspective) {
      zel::startup_projection =
          *line->perspective ? zel::kPerspectiveHotspot : zel::kOrthogonalHotspot;
    }
    const char* script = std::getenv("ZEL_SCRIPT");
    auto host = script && *script ? zel::host::open_script_host(machine, script)
                                  : zel::host::open_window_host(machine, line->model);
    machine.host = host.get();
    // The viewer takes the model as its first argument, as it always has.
    std::string model = line->model;
    char* viewer_argv[] = {argv[0], model.data(), nullptr};
    zel::main(model.empty() ? 1 : 2, viewer_argv);
  } catch (const zel::machine::ProgramExit& e) {
    zel::attach_machine(nullptr);
    return e.status;
  }
  return 0;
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
    zel::picture::write_all(2, kMessage);
    return 1;
  }
}
