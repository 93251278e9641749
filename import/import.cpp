#include "import/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "hidden/mesh_faces.h"
#include "import/answer_lines.h"
#include "import/assimp_reader.h"
#include "import/colours.h"
#include "import/confined_open.h"
#include "import/fit.h"
#include "import/guards.h"
#include "import/invariants.h"
#include "import/mesh_module.h"
#include "import/model_text.h"
#include "import/obj_reader.h"
#include "import/off_reader.h"
#include "import/ply_reader.h"
#include "import/stl_reader.h"
#include "import/weld.h"

namespace zel::import {

namespace {

ImportResult refused(std::string reason) {
  return Problem{std::move(reason)};
}

std::string extension_of(const std::string& path) {
  return std::filesystem::path(path).extension().string();
}

// Tells the file's fault before any child is made: its kind from its status, so that a FIFO or a
// device is never opened (a FIFO's writer would go on, a tape would wind); a regular file is then
// opened without waiting, to tell whether it may be read. Its size, or the problem.
Result<uint64_t> check_file(const std::string& path) {
  const auto refusal = [](std::string problem) { return Problem{std::move(problem)}; };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return refusal(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return refusal(std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return refusal("is not a regular file");
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return refusal(std::strerror(errno));
  const int got = ::fstat(fd, &info);
  const int reason = errno;
  ::close(fd);
  if (got != 0) return refusal(std::strerror(reason));
  if (!S_ISREG(info.st_mode)) return refusal("is not a regular file");
  if (info.st_size == 0) return refusal("is empty");
  return static_cast<uint64_t>(info.st_size);
}

// The first bytes of the file, opened again in the child without waiting: the name may lead to a
// FIFO by now, which would hold the child until its deadline.
Result<std::string> head_of(const std::string& path) {
  OpenResult opened = open_regular_file(path);
  if (!opened.file.is_open()) {
    return Problem{opened.why == kNotRegularFile ? "is " + opened.why : opened.why};
  }
  std::string head(kHeadBytes, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::read(opened.file.fd(), head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  head.resize(got);
  return head;
}

// The child's answer on the pipe: "Y", the lengths of the summary, of the notes, of the files
// read and of the faces, "\n", the summary, the notes and the files (each ending in "\n"), the
// faces, then the model; or "N" and the reason. The lengths keep a name with a line break from
// splitting them.
std::string encode(const ImportResult& result) {
  if (!result.ok()) return "N" + result.problem().sentence;
  const Imported& r = result.value();
  std::string notes, files;
  append_lines(notes, r.notes);
  append_lines(files, r.files);
  return 'Y' + std::to_string(r.summary.size()) + "," + std::to_string(notes.size()) + "," +
         std::to_string(files.size()) + "," + std::to_string(r.faces.size()) + "\n" + r.summary +
         notes + files + r.faces + r.model;
}

std::optional<std::size_t> length_at(const char*& at, const char* end) {
  std::size_t length = 0;
  const auto [stop, error] = std::from_chars(at, end, length);
  if (error != std::errc()) return std::nullopt;
  at = stop;
  return length;
}

ImportResult decode(const std::string& text) {
  Imported r;
  const std::size_t line_end = text.find('\n');
  if (text.starts_with("Y") && line_end != std::string::npos) {
    const char* at = text.data() + 1;
    const char* end = text.data() + line_end;
    const auto next_length = [&]() -> std::optional<std::size_t> {
      if (at >= end || *at != ',') return std::nullopt;
      ++at;
      return length_at(at, end);
    };
    const auto summary = length_at(at, end);
    const auto notes = summary ? next_length() : std::nullopt;
    const auto files = notes ? next_length() : std::nullopt;
    const auto faces = files ? next_length() : std::nullopt;
    const std::size_t left = text.size() - line_end - 1;
    if (faces && at == end && *summary <= left && *notes <= left - *summary &&
        *files <= left - *summary - *notes && *faces <= left - *summary - *notes - *files) {
      std::size_t from = line_end + 1;
      const auto part = [&](std::size_t length) {
        std::string piece = text.substr(from, length);
        from += length;
        return piece;
      };
      r.summary = part(*summary);
      r.notes = lines_of(part(*notes));
      r.files = lines_of(part(*files));
      r.faces = part(*faces);
      r.model = text.substr(from);
      return r;
    }
  } else if (text.starts_with("N") && text.size() > 1) {
    return refused(text.substr(1));
  }
  return refused("could not be imported");
}

// The faces the lines are of, each in its lines' colour, with the point of the faces that each
// point of the model file is: model_text numbers the points its strokes use in the mesh's order.
std::string faces_of(const Fitted& fitted, std::span<const int> colours, int other_colour) {
  const Mesh& mesh = fitted.mesh;
  hidden::MeshFaces faces;
  faces.points.reserve(mesh.points.size() * 3);
  for (const Point& p : mesh.points) faces.points.insert(faces.points.end(), {p.x, p.y, p.z});
  faces.indices = mesh.polygons.indices;
  faces.starts = mesh.polygons.starts;
  for (const uint32_t material : mesh.polygons.materials) {
    faces.colours.push_back(
        static_cast<int16_t>(material < colours.size() ? colours[material] : other_colour));
  }
  std::vector<bool> used(mesh.points.size(), false);
  for (const Stroke& s : fitted.strokes) {
    for (const uint32_t p : s.points) used[p] = true;
  }
  for (uint32_t k = 0; k < used.size(); ++k) {
    if (used[k]) faces.model_points.push_back(k);
  }
  return hidden::bytes_of(faces);
}

}  // namespace

bool is_mesh_name(std::string_view name) {
  if (is_model_file_name(name)) return false;
  // The formats of our own readers are told without asking the library, whose module that would
  // load (every one of them is the library's too).
  for (const char* ours : {"stl", "off", "ply", "obj"}) {
    if (ends_in_extension(name, ours)) return true;
  }
  return reads_extension(extension_of(std::string(name)));
}

Up up_of(std::string_view path, const ImportOptions& options) {
  return options.up ? *options.up : format_up(path);
}

namespace {

// "1 stroke", "12 strokes": a count and its noun for the summary line.
std::string counted(std::size_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// The stages after the reading; a mesh already `welded` as weld_points leaves it skips that stage.
ImportResult import_stages(Mesh&& mesh, bool welded, const ImportOptions& options) {
  if (options.colour && (*options.colour < 1 || *options.colour > 15)) {
    return refused("colour " + std::to_string(*options.colour) + " is not between 1 and 15");
  }
  // Each stage takes the mesh over from the last, so no two forms of it are kept at once.
  // Turning the axes moves no two points onto one, nor apart (-0 and +0 are one position).
  change_axes(mesh, options.up.value_or(Up::plus_y));
  if (!welded) mesh = weld_points(std::move(mesh));
  assert(mesh_holds(mesh));
  if (mesh.polygons.size() == 0 && mesh.polylines.size() == 0) {
    return refused("has no faces or lines to draw");
  }
  Fitted fitted = fit_limits(std::move(mesh), options.angle);
  const bool outline_alone = options.faces && options.lines_optional && fitted.edges.empty() &&
                             fitted.mesh.polygons.size() > 0 && !fitted.mesh.points.empty();
  if (!fitted.problem.empty() && !outline_alone) return refused(fitted.problem);
  if (outline_alone) {
    // The viewer takes no model without a point and a record: the first point, the pen on it.
    fitted.strokes = {Stroke{{0}, {}}};
    fitted.points = 1;
    fitted.records = 1;
  }
  assert(mesh_holds(fitted.mesh));
  assert(fitted.records <= kMaxRecords);
  const std::vector<int> colours = material_colours(fitted.mesh.materials, options.colour);
  Imported r;
  r.model = model_text(fitted.mesh.points, fitted.edges, fitted.strokes, colours,
                       options.colour.value_or(kPlainColour));
  if (options.faces) r.faces = faces_of(fitted, colours, options.colour.value_or(kPlainColour));
  r.summary = counted(fitted.points, "point") + ", " + counted(fitted.edges.size(), "edge") + ", " +
              counted(fitted.strokes.size(), "stroke") + ", " + counted(fitted.records, "record");
  if (!fitted.simplified.empty()) r.summary += "; " + fitted.simplified;
  return r;
}

}  // namespace

ImportResult import_mesh(const Mesh& mesh, const ImportOptions& options) {
  return import_stages(Mesh(mesh), false, options);
}

ImportResult import_mesh(Mesh&& mesh, const ImportOptions& options) {
  return import_stages(std::move(mesh), false, options);
}

namespace {

// The reading of a file that check_file passed, of size bytes, by the reader its kind takes; `stl`
// says whether that was our binary STL reader, which welds as it reads.
Result<MeshRead> read_checked_file(const std::string& path, uint64_t size, bool& stl) {
  stl = false;
  const Result<std::string> read_head = head_of(path);
  if (!read_head) return read_head.problem();
  const std::string& head = read_head.value();
  const Result<void> counts = check_declared_counts(
      extension_of(path), {reinterpret_cast<const unsigned char*>(head.data()), head.size()}, size);
  if (!counts) return counts.problem();
  const auto bytes = std::span(reinterpret_cast<const unsigned char*>(head.data()), head.size());
  stl = ends_in_extension(path, "stl") && is_plain_binary_stl(bytes, size);
  Result<MeshRead> read = stl                              ? read_binary_stl(path)
                          : ends_in_extension(path, "off") ? read_off_file(path)
                          : ends_in_extension(path, "ply") ? read_ply_file(path)
                          : ends_in_extension(path, "obj") ? read_obj_file(path)
                                                           : read_mesh_file(path);
  // Out of memory, the child says the bound it met, as for memory any other stage runs out of.
  if (read.sentence() == kNeedsMoreMemory) throw std::bad_alloc();
  return read;
}

// The up axis of a mesh read: the one given, else the file's own, else its format's.
Up up_of_read(const std::string& path, const ImportOptions& options, const MeshRead& read) {
  return options.up ? *options.up : read.up ? *read.up : format_up(path);
}

// The import of a file that check_file passed, of size bytes.
ImportResult import_checked_file(const std::string& path, uint64_t size,
                                 const ImportOptions& options) {
  bool stl = false;
  Result<MeshRead> read = read_checked_file(path, size, stl);
  if (!read.ok()) return read.problem();
  ImportOptions turned = options;
  turned.up = up_of_read(path, options, read.value());
  ImportResult r = import_stages(std::move(read->mesh), stl, turned);
  if (!r.ok()) return r;
  r->files = std::move(read->files);
  // Under --colour every line is in that colour, the lines a note speaks of too.
  for (const Note& note : read->notes) {
    r->notes.push_back(note_sentence(note, options.colour.value_or(kPlainColour)));
  }
  return r;
}

}  // namespace

Result<MeshRead> read_welded_mesh(const std::string& path, const ImportOptions& options) {
  const Result<uint64_t> size = check_file(path);
  if (!size.ok()) return size.problem();
  bool stl = false;
  Result<MeshRead> read = read_checked_file(path, size.value(), stl);
  if (!read.ok()) return read;
  change_axes(read->mesh, up_of_read(path, options, read.value()));
  if (!stl) read->mesh = weld_points(std::move(read->mesh));
  return read;
}

ImportResult import_mesh_file_here(const std::string& path, const ImportOptions& options) {
  const Result<uint64_t> size = check_file(path);
  if (!size.ok()) return size.problem();
  try {
    return import_checked_file(path, size.value(), options);
  } catch (const std::bad_alloc&) {
    return refused(kNeedsMoreMemory);
  }
}

ImportResult import_mesh_file(const std::string& path, const ImportOptions& options,
                              const Bounds& bounds) {
  const Result<uint64_t> size = check_file(path);
  if (!size.ok()) return size.problem();
  // The file is checked here, before any child is made; the child only reads and imports it.
  const BoundedResult run =
      run_bounded([&] { return encode(import_checked_file(path, size.value(), options)); }, bounds);
  if (!run.problem.empty()) return refused(run.problem);
  return decode(run.output);
}

}  // namespace zel::import
