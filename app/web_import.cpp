// The page's mesh import, zel_import.wasm, run in a worker of its own (web/import_worker.js) that
// the page stops when it takes too long: the same stages as the desktop's mesh module, on the
// files the page gave the worker. Formats our own readers do not take are read by the import
// library's module, which the worker loads only for them (web/library_in_page.js); this file
// gives the import that reader.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "import/assimp_reader.h"
#include "import/colours.h"
#include "import/full_mesh.h"
#include "import/import.h"
#include "import/point_problem.h"

namespace {

// The answer of the last import: what the worker copies out before the next.
struct Answer {
  std::string model;    // the model file's text, or the full mesh's drawing (drawing::bytes_of)
  std::string faces;    // hidden::bytes_of; none for the full mesh
  std::string problem;  // the refusal, naming the file; empty when imported
  std::string notes;    // each naming the file, each ending in "\n"
};
Answer answer;

// The page's memory bound, the worker's whole heap (-sMAXIMUM_MEMORY), in MiB.
constexpr int kMemoryMiB = ZEL_IMPORT_MEMORY_MIB;

// clang-format off
// The library's reading of the file at path (web/library_in_page.js), as the block
// read_mesh_file reads, in memory it frees; null while the library is not loaded (the worker
// then loads it and imports again).
EM_JS(char*, library_read, (const char* path), {
  return globalThis.zelLibraryRead ? globalThis.zelLibraryRead(UTF8ToString(path)) : 0;
});
// clang-format on

// A polygon or line whose colour is its corners', not a material's.
constexpr uint32_t kFileColour = 0xFFFFFFFF;

// The problem of a point that is not finite, its three coordinates following as floats.
constexpr std::string_view kNonFinite = "non-finite point";

// Reads the words of a block the library's module made, little-endian as WebAssembly is.
class Block {
 public:
  explicit Block(const unsigned char* at) : at_(at) {}
  uint32_t word() {
    uint32_t w = 0;
    std::memcpy(&w, at_, 4);
    at_ += 4;
    return w;
  }
  double real64() {
    double d = 0;
    std::memcpy(&d, at_, 8);
    at_ += 8;
    return d;
  }
  float real() {
    float f = 0;
    std::memcpy(&f, at_, 4);
    at_ += 4;
    return f;
  }
  std::string text(uint32_t size) {
    std::string t(reinterpret_cast<const char*>(at_), size);
    at_ += (size + 3) / 4 * 4;
    return t;
  }
  // Lists of point indices: their count, then their starts, their points and their materials.
  void lists(zel::import::IndexLists& lists) {
    const uint32_t count = word();
    lists.starts.resize(count + 1);
    for (uint32_t& start : lists.starts) start = word();
    lists.indices.resize(lists.starts.back());
    for (uint32_t& point : lists.indices) point = word();
    lists.materials.resize(count);
    for (uint32_t& material : lists.materials) material = word();
  }

 private:
  const unsigned char* at_;
};

}  // namespace

namespace zel::import {

// The library's reader in the page: the scene as the library's module gives it, already in our
// mesh's terms (web/library_in_page.js): its points after the node transforms, the polygons and
// polylines as the file has them, each with its material, the materials' diffuse colours. The
// block: the problem's length and bytes (padded to a word), then the count of points and the
// points (three floats each), the polygons, the polylines (Block::lists), the count of materials
// and their colours (three floats, NaN for none), the count of polygons and lines of corners'
// colours (material kFileColour) and their colours (three doubles each, the polygons' first),
// then the notes' length and bytes. A point that is not finite is the problem kNonFinite, its
// coordinates following, refused with the readers' own sentence.
Result<MeshRead> read_mesh_file(const std::string& path) {
  auto* const bytes = reinterpret_cast<unsigned char*>(library_read(path.c_str()));
  if (bytes == nullptr) return Problem{"cannot be read: the import library is not loaded"};
  MeshRead read;
  Block block(bytes);
  std::string problem = block.text(block.word());
  if (problem == kNonFinite) {
    const double x = block.real(), y = block.real(), z = block.real();
    problem = non_finite_point_problem(x, y, z);
  } else if (problem.empty()) {
    read.mesh.points.resize(block.word());
    for (Point& p : read.mesh.points) p = {block.real(), block.real(), block.real()};
    block.lists(read.mesh.polygons);
    block.lists(read.mesh.polylines);
    read.mesh.materials.resize(block.word());
    for (Material& m : read.mesh.materials) {
      const double r = block.real(), g = block.real(), b = block.real();
      if (r == r) m.diffuse = Rgb{r, g, b};
    }
    // The polygons, then the lines, of corners' colours: each the material of its palette colour,
    // as the desktop's reader makes them.
    ColourMaterials colours(read.mesh.materials);
    const uint32_t coloured = block.word();
    uint32_t taken = 0;
    for (IndexLists* lists : {&read.mesh.polygons, &read.mesh.polylines}) {
      for (uint32_t& material : lists->materials) {
        if (material != kFileColour || taken == coloured) continue;
        const double r = block.real64(), g = block.real64(), b = block.real64();
        material = colours.material_of(Rgb{r, g, b});
        ++taken;
      }
    }
    // The library's module notes only a material file it did not find: 'material file "NAME"
    // not found; ...'.
    const std::string notes = block.text(block.word());
    constexpr std::string_view kOpening = "material file \"";
    for (std::size_t start = 0; start < notes.size();) {
      const std::size_t stop = std::min(notes.find('\n', start), notes.size());
      const std::string_view line = std::string_view(notes).substr(start, stop - start);
      if (line.starts_with(kOpening)) {
        const std::string_view rest = line.substr(kOpening.size());
        read.notes.push_back(
            Note{NoteKind::material_not_found, std::string(rest.substr(0, rest.find('"'))), ""});
      }
      start = stop + 1;
    }
  }
  std::free(bytes);
  if (!problem.empty()) return Problem{std::move(problem)};
  return read;
}

// Any name that is no model file's may be one of the library's: the library's module says.
bool reads_extension(std::string_view) {
  return true;
}

}  // namespace zel::import

namespace {

// The import's options as the page asks for them: the up axis by name ("": its format's), an
// outline alone allowed when hidden lines are on.
zel::import::ImportOptions options_of(double angle, const char* up, int outline) {
  zel::import::ImportOptions options;
  options.angle = angle;
  options.up = zel::import::up_named(up);
  options.lines_optional = outline != 0;
  return options;
}

// The answer of `read`, which fills answer.model and the rest, or returns a problem (not naming
// the file); memory the worker cannot have refused with the desktop's sentence. 1 when read, 0
// when refused.
template <typename Read>
int answer_of(const char* path, Read read) {
  answer = {};
  try {
    std::vector<std::string> notes;
    const std::string problem = read(notes);
    if (!problem.empty()) {
      answer = {};
      answer.problem = zel::import::named(path, problem);
    }
    for (const std::string& note : notes) answer.notes += zel::import::named(path, note) + "\n";
  } catch (const std::bad_alloc&) {
    answer = {};
    answer.problem = std::string(path) + ": needs more than " + std::to_string(kMemoryMiB) +
                     " MiB of memory to import";
  }
  return answer.problem.empty() ? 1 : 0;
}

}  // namespace

extern "C" {

// Imports the mesh at path as the desktop's mesh module does, faces too. 1 when imported, 0 when
// refused (the problem then says why).
EMSCRIPTEN_KEEPALIVE int zel_import(const char* path, double angle, const char* up, int outline) {
  zel::import::ImportOptions options = options_of(angle, up, outline);
  options.faces = true;
  return answer_of(path, [&](std::vector<std::string>& notes) {
    zel::import::ImportResult result = zel::import::import_mesh_file_here(path, options);
    if (!result.ok()) return result.problem().sentence;
    answer.model = std::move(result->model);
    answer.faces = std::move(result->faces);
    notes = std::move(result->notes);
    return std::string();
  });
}

// The mesh at path at its full resolution, for a plotter's page, as the desktop's mesh module reads
// it for one, with the same options as zel_import: its drawing (drawing::bytes_of, the file's
// colours) is the answer's model. 1 when read, 0 when refused.
EMSCRIPTEN_KEEPALIVE int zel_full_mesh(const char* path, double angle, const char* up,
                                       int outline) {
  return answer_of(path, [&](std::vector<std::string>& notes) {
    zel::import::FullMeshResult result =
        zel::import::full_mesh_here(path, options_of(angle, up, outline));
    if (result.problem.empty()) answer.model = zel::drawing::bytes_of(result.model);
    notes = std::move(result.notes);
    return result.problem;
  });
}

// The parts of the answer: 0 the model, 1 the faces, 2 the problem, 3 the notes.
EMSCRIPTEN_KEEPALIVE const char* zel_import_part(int part) {
  const std::string* parts[] = {&answer.model, &answer.faces, &answer.problem, &answer.notes};
  return part >= 0 && part < 4 ? parts[part]->data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int zel_import_part_size(int part) {
  const std::string* parts[] = {&answer.model, &answer.faces, &answer.problem, &answer.notes};
  return part >= 0 && part < 4 ? static_cast<int>(parts[part]->size()) : 0;
}
}
