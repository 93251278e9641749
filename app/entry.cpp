// The process entry: the command line, fonts, the virtual PC, then either a picture written from
// it (--output) or the host (a window, or a script when ZEL_SCRIPT names one) running the viewer's
// own main flow.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/mesh_reader.h"
#include "app/picture_output.h"
#include "app/standard_input.h"
#include "app/version.h"
#include "host/script/script_host.h"
#include "host/window/window_module.h"
#include "machine/cp437.h"
#include "machine/machine.h"
#include "machine/program_events.h"
#include "machine/program_exit.h"
#include "message/shown_text.h"
#include "picture/standard_streams.h"
#include "picture/write_all.h"
#include "viewer/program.h"

namespace {

// The program's events as the desktop has them: its standard streams on the real ones (in UTF-8),
// the model's name and the file watch for the window (none for a script or a picture).
class DesktopEvents final : public zel::machine::ProgramEvents {
 public:
  zel::machine::ProgramEvents* window = nullptr;
  // A picture on standard output leaves it to the picture: what the viewer says goes to stderr.
  bool picture_on_standard_output = false;

  void stream_written(int fd, std::string_view text) override {
    zel::picture::write_all(picture_on_standard_output ? STDERR_FILENO : fd,
                            zel::machine::cp437_to_utf8(text));
  }
  void model_loaded(std::string_view name) override {
    if (window) window->model_loaded(name);
  }
  void watch_file(const std::string& path) override {
    if (window) window->watch_file(path);
  }
  bool file_changed() override { return window && window->file_changed(); }
  void file_problem(const std::string& why) override {
    if (window) window->file_problem(why);
  }
  uint16_t view_key() override { return window ? window->view_key() : 0; }
  void view_changed(std::string_view what) override {
    if (window) window->view_changed(what);
  }
  void note(std::string_view text) override {
    const std::string shown = zel::message::shown_text(zel::machine::cp437_to_utf8(text));
    std::fprintf(stderr, "zel: %s\n", shown.c_str());
  }
};

int run(int argc, char** argv, const zel::picture::ClosedStreams& closed) {
  const std::optional<zel::app::CommandLine> line = zel::app::read_command_line(argc, argv);
  if (!line) return 2;
  if (line->help) {
    std::fputs(zel::app::usage_text().c_str(), stdout);
    return 0;
  }
  if (line->version) {
    std::printf("zel %s\n", zel::app::kVersion);
    return 0;
  }
  const bool to_standard_output = line->output == "-";
  if (to_standard_output && ::isatty(STDOUT_FILENO) == 1) {
    std::fputs("zel: will not write a picture to a terminal\n", stderr);
    return 2;
  }
  if (to_standard_output && closed.output) {
    // The /dev/null in its place would take the picture and say nothing: it goes nowhere.
    std::fprintf(stderr, "zel: cannot write standard output: %s\n", std::strerror(EBADF));
    return 1;
  }
  if (line->model == "-") {
    std::string reason;
    if (!zel::app::take_standard_input(line->input_format, reason, zel::app::is_plot(*line))) {
      std::fprintf(stderr, "zel: cannot read standard input: %s\n", reason.c_str());
      return 1;
    }
  }

  std::string font_error;
  const auto fonts = zel::machine::load_system_fonts(font_error);
  if (!fonts) {
    std::fprintf(stderr, "zel: %s\n", zel::message::shown_text(font_error).c_str());
    return 1;
  }

  zel::machine::Machine machine(*fonts);
  DesktopEvents events;
  events.picture_on_standard_output = to_standard_output;
  if (line->phosphor) machine.set_phosphor(*line->phosphor);
  zel::ProgramSettings settings = zel::app::settings_of(*line, zel::mode_byte_of_program());
  settings.mesh_reader = zel::app::read_model_source;
  settings.events = &events;
  if (line->angle) zel::app::set_mesh_angle(*line->angle);
  if (line->up) zel::app::set_mesh_up(*line->up);
  zel::app::set_mesh_outline(settings.hidden_lines != zel::HiddenLines::show);
  zel::app::set_mesh_dashed(settings.hidden_lines == zel::HiddenLines::dashed);
  zel::app::set_mesh_machine(&machine);
  // The adapter of the picture or of the opening view; in the window, one given.
  const bool definite = !line->output.empty() || line->show || line->adapter;
  if (line->phosphor && definite && (settings.mode == 1 || settings.mode == 3)) {
    std::fputs("zel: --phosphor applies to CGA high resolution and Hercules only\n", stderr);
  }

  try {
    if (!line->output.empty()) return zel::app::write_picture(machine, *line, settings);
    const char* script = std::getenv("ZEL_SCRIPT");
    std::unique_ptr<zel::machine::Host> host;
    if (script && *script) {
      host = zel::host::open_script_host(machine, script);
    } else {
      zel::host::WindowHost window = zel::host::open_window_host(machine, line->model);
      host = std::move(window.host);
      events.window = window.events;
    }
    machine.host = host.get();
    zel::run_program(machine, settings, line->model);
  } catch (const zel::machine::ProgramExit& e) {
    return e.status;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A descriptor 0 to 2 that the caller left closed would be the next one any library opens (the
  // window's X connection among them), and the program's messages would go into it.
  const zel::picture::ClosedStreams closed = zel::picture::fill_standard_descriptors();
  // The model's own blocks come from malloc and end in "OUT OF MEMORY"; anything else that finds
  // no memory (a small limit at start-up, a huge script) ends here with one line.
  try {
    return run(argc, argv, closed);
  } catch (const std::bad_alloc&) {
    static constexpr char kMessage[] = "zel: not enough memory\n";
    zel::picture::write_all(2, kMessage);
    return 1;
  }
}
