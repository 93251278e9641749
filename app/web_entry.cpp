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
#include "drawing/model_bytes.h"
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

// clang-format off
// The plotter's page of kind 1 (SVG) or 2 (HPGL) of the mesh at path, asked of the page
// (web/page.js): it reads the mesh at its full resolution in an import worker and hands its drawing
// to zel_save_mesh_page, or says in the status line why not.
EM_JS(void, full_mesh_in_worker, (int kind, const char* path, double angle, const char* up, int outline), {
  globalThis.zelFullMesh(kind, UTF8ToString(path), angle, UTF8ToString(up), outline !== 0);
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

// The mesh the viewer read last, as it names it; empty when that was a model file or refused.
std::string shown_mesh;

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
  shown_mesh.clear();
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
  shown_mesh = path;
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

// The page's machine, whether hidden parts are dashed and the command line, for the saved lines of
// a view.
zel::machine::Machine* page_machine = nullptr;
bool dashed_lines = false;
zel::app::CommandLine page_line;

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
    page_line = *line;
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

namespace {

// The view a page is drawn of: the adapter shown, its phosphor and the view's angles and
// projection.
struct PageView {
  int16_t mode = 1;
  zel::machine::Phosphor phosphor = zel::machine::Phosphor::white;
  zel::ShownView view;
};

PageView page_view() {
  return {mode_shown(*page_machine), page_machine->phosphor, zel::shown_view()};
}

// The views of the pages of a mesh asked for and not yet drawn, by kind (1 and 2): the view when
// the user saved it, whatever the view is when the mesh has been read.
std::optional<PageView> pending_pages[3];

// The text downloaded, its name the time it is saved: 0 the screen's SVG, 1 the page's SVG, 2 the
// HPGL.
void download_lines(const std::string& text, int kind) {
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
}

// The plotter's page of a drawing's model, kind 1 its SVG, 2 its HPGL, as zel --output draws one
// of that view with the page's command line (A4 landscape, the default margin); empty when nothing
// fits a page.
std::string page_text(zel::drawing::Model model, int kind, const PageView& at) {
  zel::app::CommandLine line = page_line;
  line.output = kind == 1 ? "lines.svg" : "lines.hpgl";
  line.page = kind == 1 ? std::optional(zel::plot::kA4Landscape) : std::nullopt;
  return zel::app::page_of_drawing(std::move(model), line, at.mode, at.phosphor,
                                   at.view.perspective, at.view.lon_units, at.view.lat_units);
}

}  // namespace

// What the page calls: the lines of the view shown saved as the desktop's --output writes them for
// that view: 0 its SVG (the size of the 4:3 picture), 1 the plotter page's SVG (A4 landscape, the
// default margin), 2 its HPGL. Nothing outside a view (false). A page of a model file is drawn from
// the model the viewer has loaded; one of a mesh from the mesh at its full resolution, which the
// page reads in an import worker and hands to zel_save_mesh_page, which downloads it.
extern "C" EMSCRIPTEN_KEEPALIVE int zel_save_lines(int kind) {
  if (page_machine == nullptr || !page_machine->graphics_mode_on()) return 0;
  if (kind < 0 || kind > 2) return 0;
  if (kind == 0) {
    const zel::StillFrame frame = zel::last_view_frame();
    const zel::vector::Drawing drawing =
        zel::vector::drawing_of_frame(mode_shown(*page_machine), frame.segments, frame.readout,
                                      page_machine->phosphor, dashed_lines);
    download_lines(zel::vector::svg_of(drawing, zel::picture::kPictureSize.w,
                                       zel::picture::kPictureSize.h, nullptr),
                   kind);
    return 1;
  }
  if (!shown_mesh.empty()) {
    pending_pages[kind] = page_view();
    full_mesh_in_worker(kind, shown_mesh.c_str(), mesh_choices.angle, mesh_choices.up.c_str(),
                        mesh_choices.outline_alone ? 1 : 0);
    return 1;
  }
  const std::string text = page_text(zel::app::model_of_still_view(), kind, page_view());
  if (text.empty()) return 0;
  download_lines(text, kind);
  return 1;
}

// The page of kind 1 or 2 that zel_save_lines asked for, of the mesh's drawing at its full
// resolution (drawing::bytes_of, the file's colours, size bytes at `bytes`), drawn as zel --output
// draws a mesh's page: its colours the adapter's. False when none was asked for, the bytes are no
// drawing or nothing fits a page.
extern "C" EMSCRIPTEN_KEEPALIVE int zel_save_mesh_page(int kind, const char* bytes, int size) {
  if (kind < 1 || kind > 2 || !pending_pages[kind] || size < 0) return 0;
  const PageView at = *pending_pages[kind];
  pending_pages[kind].reset();
  zel::drawing::Model model;
  if (!zel::drawing::model_of({bytes, static_cast<std::size_t>(size)}, model)) return 0;
  for (zel::drawing::Record& r : model.records) r.colour = zel::mode_colour(at.mode, r.colour);
  for (int16_t& c : model.face_colours) c = zel::mode_colour(at.mode, c);
  const std::string text = page_text(std::move(model), kind, at);
  if (text.empty()) return 0;
  download_lines(text, kind);
  return 1;
}
