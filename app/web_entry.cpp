// The page's entry: fonts from the page's file system, the virtual PC, the browser host, then the
// viewer's own main flow. The page passes its URL's choices as arguments, read by the same
// command line as the desktop's: zel [--adapter 1-4] [--ortho | --perspective] [--show [--view
// LAT,LON]] [--phosphor NAME] [MODEL]
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "host/web/web_host.h"
#include "machine/cp437.h"
#include "machine/font.h"
#include "machine/machine.h"
#include "machine/program_events.h"
#include "machine/program_exit.h"
#include "viewer/options_layout.h"
#include "viewer/program.h"

namespace {

// The program's standard streams on the page's console, in UTF-8.
class PageEvents final : public zel::machine::ProgramEvents {
 public:
  void stream_written(int fd, std::string_view text) override {
    const std::string utf8 = zel::machine::cp437_to_utf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), fd == 2 ? stderr : stdout);
  }
};

// Unpacked when the site is built, packed into zel.data.
constexpr const char* kTextFont = "/fonts/Uni2-VGA14.psf";
constexpr const char* kSmallFont = "/fonts/Uni2-VGA8.psf";

int run(int argc, char** argv) {
  const std::optional<zel::app::CommandLine> line = zel::app::read_command_line(argc, argv);
  if (!line) return 2;

  std::string error;
  auto text = zel::machine::Font::load(kTextFont, error);
  auto small = text ? zel::machine::Font::load(kSmallFont, error) : std::nullopt;
  if (!text || !small) {
    std::fprintf(stderr, "zel: %s\n", error.c_str());
    return 1;
  }
  static const zel::machine::Fonts fonts{std::move(*text), std::move(*small)};
  static zel::machine::Machine machine(fonts);
  static PageEvents events;

  if (line->phosphor) machine.set_phosphor(*line->phosphor);

  // A file the page gives is typed into the FILE field, after a click on its marker.
  const zel::Hotspot& file = zel::kHotspotTable[zel::kFileHotspot];
  auto host = zel::host::open_web_host(machine, {file.column, file.row});
  machine.host = host.get();
  try {
    // The page has no mode byte: the first adapter is EGA unless the URL says.
    zel::ProgramSettings settings = zel::app::settings_of(*line, 1);
    settings.events = &events;
    zel::run_program(machine, settings, line->model);
  } catch (const zel::machine::ProgramExit& e) {
    zel::host::web_host_finish(machine, e.status);
    machine.host = nullptr;
    return e.status;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return run(argc, argv);
}
