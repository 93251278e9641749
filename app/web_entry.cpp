// The page's entry: fonts from the page's file system, the virtual PC, the browser host, then the
// viewer's own main flow. The page passes its URL's choices as arguments, read by the same
// command line as the desktop's: zel [--adapter 1-4] [--ortho | --perspective] [--show [--view
// LAT,LON]] [--phosphor NAME] [--hidden HOW] [--angle DEG] [--up AXIS] [MODEL]
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/drawing_page.h"
#include "host/web/web_host.h"
#include "import/mesh_module.h"
#include "machine/cp437.h"
#include "machine/font.h"
#include "machine/machine.h"
#include "machine/program_events.h"
#include "machine/program_exit.h"
#include "machine/renderer.h"
#include "message/shown_text.h"
#include "picture/display_shape.h"
#include "plot/page.h"
#include "vector/frame_drawing.h"
#include "vector/svg.h"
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

// clang-format off
// The mesh at path imported by the page's import worker (web/page.js): a block of four words, the
// answer (1 imported, 2 refused) and the sizes of the model's text, the faces and the reason or
// the notes, then those bytes; null when the page could not run the import.
EM_ASYNC_JS(char*, import_in_worker, (const char* path, double angle, const char* up, int outline), {
  return await globalThis.zelImport(UTF8ToString(path), angle, UTF8ToString(up), outline !== 0);
});
// clang-format on

// Text downloaded as a file of this name, by the page's own download (web/page.js).
// clang-format off
EM_JS(void, download_text, (const char* text, int size, const char* name, const char* type), {
  globalThis.zelDownload(new Blob([HEAPU8.slice(text, text + size)], { type: UTF8ToString(type) }),
                         UTF8ToString(name));
});
// clang-format on

// What the import is asked, from the command line.
struct MeshChoices {
  double angle = 1.0;
  std::string up;
  bool outline_alone = false;
};
MeshChoices mesh_choices;

// UTF-8 text as the screen shows it, "?" for a character code page 437 lacks.
std::string screen_text(std::string_view utf8) {
  return zel::machine::utf8_to_cp437(zel::message::shown_text(utf8), '?');
}

uint32_t word_at(const char* at) {
  uint32_t w = 0;
  std::memcpy(&w, at, 4);
  return w;
}

// The page's mesh reader: a name that could be a mesh goes to the import worker, with the files
// the page was given with it; each note of an import is said once a run, as the desktop does.
zel::MeshOutcome read_page_mesh(const std::string& path, std::string& text, std::string& reason,
                                std::string* faces) {
  if (zel::import::is_model_file_name(path)) return zel::MeshOutcome::not_a_mesh;
  char* const block = import_in_worker(path.c_str(), mesh_choices.angle, mesh_choices.up.c_str(),
                                       mesh_choices.outline_alone ? 1 : 0);
  if (block == nullptr) {
    reason = "cannot be imported in this page";
    return zel::MeshOutcome::refused;
  }
  const uint32_t answer = word_at(block);
  const uint32_t sizes[] = {word_at(block + 4), word_at(block + 8), word_at(block + 12)};
  const char* at = block + 16;
  std::string parts[3];
  for (int k = 0; k < 3; ++k) {
    parts[k].assign(at, sizes[k]);
    at += sizes[k];
  }
  std::free(block);
  if (answer != 1) {
    // The viewer names the file itself, as it knows it.
    const std::string named = path + ": ";
    const std::string_view said = parts[2];
    reason = screen_text(said.starts_with(named) ? said.substr(named.size()) : said);
    return zel::MeshOutcome::refused;
  }
  text = std::move(parts[0]);
  if (faces != nullptr) *faces = std::move(parts[1]);
  static std::set<std::string> said;
  for (std::size_t start = 0; start < parts[2].size();) {
    std::size_t stop = parts[2].find('\n', start);
    if (stop == std::string::npos) stop = parts[2].size();
    const std::string note = parts[2].substr(start, stop - start);
    if (said.insert(note).second) {
      std::fprintf(stderr, "zel: %s\n", zel::message::shown_text(note).c_str());
    }
    start = stop + 1;
  }
  return zel::MeshOutcome::imported;
}

// The page's machine and whether hidden parts are dashed, for the saved lines of a view.
zel::machine::Machine* page_machine = nullptr;
bool dashed_lines = false;

// The adapter of the display shown, by its size: 640x350 EGA, 640x200 CGA high resolution,
// 320x200 CGA low, 720x348 Hercules.
int16_t mode_shown(const zel::machine::Machine& machine) {
  const zel::picture::IndexedImage shown = zel::machine::render_indexed(machine);
  if (shown.width == 320) return 3;
  if (shown.width == 720) return 4;
  return shown.height == 200 ? 2 : 1;
}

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
    settings.mesh_reader = read_page_mesh;
    if (line->angle) mesh_choices.angle = *line->angle;
    if (line->up) mesh_choices.up = *line->up;
    mesh_choices.outline_alone = settings.hidden_lines != zel::HiddenLines::show;
    dashed_lines = settings.hidden_lines == zel::HiddenLines::dashed;
    page_machine = &machine;
    zel::keep_view_frames(true);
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

// What the page calls: the lines of the view shown saved as the desktop's --output writes them for
// that view: 0 its SVG (the size of the 4:3 picture), 1 the plotter page's SVG (A4 landscape, the
// default margin), 2 its HPGL. Nothing outside a view (false).
extern "C" EMSCRIPTEN_KEEPALIVE int zel_save_lines(int kind) {
  if (page_machine == nullptr || !page_machine->graphics_mode_on()) return 0;
  const int16_t mode = mode_shown(*page_machine);
  std::string text;
  if (kind == 0) {
    const zel::StillFrame frame = zel::last_view_frame();
    const zel::vector::Drawing drawing = zel::vector::drawing_of_frame(
        mode, frame.segments, frame.readout, page_machine->phosphor, dashed_lines);
    text = zel::vector::svg_of(drawing, zel::picture::kPictureSize.w, zel::picture::kPictureSize.h,
                               nullptr);
  } else {
    // The page is a drawing of the model the view shows, as zel --output draws one of that view
    // (A4 landscape, the default margin): the model's own points, the exact view.
    zel::app::CommandLine line;
    line.output = kind == 1 ? "lines.svg" : "lines.hpgl";
    if (kind == 1) line.page = zel::plot::kA4Landscape;
    if (dashed_lines) line.hidden = "dashed";
    const zel::ShownView view = zel::shown_view();
    text = zel::app::page_of_drawing(zel::app::model_of_still_view(), line, mode,
                                     page_machine->phosphor, view.perspective, view.lon_units,
                                     view.lat_units);
    if (text.empty()) return 0;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "zel-%Y%m%d-%H%M%S", &local);
  const std::string name = std::string(stamp) + (kind == 0   ? ".svg"
                                                 : kind == 1 ? "-page.svg"
                                                             : ".hpgl");
  download_text(text.data(), static_cast<int>(text.size()), name.c_str(),
                kind == 2 ? "application/vnd.hp-hpgl" : "image/svg+xml");
  return 1;
}
