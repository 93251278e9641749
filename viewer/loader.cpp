#include "viewer/loader.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "machine/model_limits.h"
#include "machine/regs.h"
#include "message/shown_text.h"
#include "viewer/arith16.h"
#include "viewer/display_modes.h"
#include "viewer/error.h"
#include "viewer/hidden_lines.h"
#include "viewer/model.h"
#include "viewer/number_reader.h"
#include "viewer/platform/console.h"
#include "viewer/platform/dos.h"
#include "viewer/platform/events.h"
#include "viewer/platform/model_files.h"
#include "viewer/platform/pc.h"
#include "viewer/platform/stdio.h"
#include "viewer/truncation.h"
#include "viewer/viewing_loop.h"

namespace zel {

float xlo = 0.0f, ylo = 0.0f, zlo = 0.0f, xhi = 0.0f, yhi = 0.0f, zhi = 0.0f;
float scale = 0.0f;

std::string loaded_model_name;
std::vector<float> loaded_reals;

const LoaderHeap kSystemHeap = {
    [](std::size_t size) { return std::malloc(size); },
    [](void* block, std::size_t size) { return std::realloc(block, size); },
};
LoaderHeap loader_heap = kSystemHeap;

namespace {

constexpr int64_t kMaxPoints = machine::kMostModelPoints;
constexpr int64_t kMaxLines = machine::kMostModelRecords;
constexpr std::size_t kRealPoint = 3 * sizeof(float);
constexpr std::size_t kIntegerPoint = 3 * sizeof(int16_t);
constexpr const char* kAxisNames[3] = {"x", "y", "z"};

struct FreeBlock {
  void operator()(void* block) const { std::free(block); }
};
using Block = std::unique_ptr<void, FreeBlock>;

// A new model while it is read and checked; the model before it stays in place until then.
struct PendingModel {
  int16_t np = 0;
  int16_t nl = 0;
  Block fpoints;  // np points of three 32-bit reals
  Block records;  // nl line records with mode colours
  float low[3] = {0.0f, 0.0f, 0.0f};
  float high[3] = {0.0f, 0.0f, 0.0f};
  hidden::MeshFaces faces;  // a mesh's faces; none for a model file
  bool has_faces = false;
};

// What keeps a file from being loaded: a description of its fault, or else the system's error.
struct Problem {
  std::string description;
  int system_error = 0;
};

Problem read_failure(std::FILE* file, const NumberReader& in, NumberReader::Result result,
                     const std::string& what) {
  if (result == NumberReader::Result::end_of_file && std::ferror(file)) return {"", errno};
  return {read_problem(in, result, what), 0};
}

Problem out_of_range(const NumberReader& in, const std::string& what, int64_t low, int64_t high) {
  return {"line " + std::to_string(in.line()) + ": " + what + " " +
              message::screen_word(in.word()) + " is not between " + std::to_string(low) + " and " +
              std::to_string(high),
          0};
}

Problem no_points(const NumberReader& in, const std::string& what = "point count") {
  return {"line " + std::to_string(in.line()) + ": the " + what + " is 0", 0};
}

// Reads a count of "%d"; 0 is a valid count here and left to the caller.
std::optional<Problem> read_count(std::FILE* file, NumberReader& in, const std::string& what,
                                  int64_t limit, int16_t& count) {
  int64_t value = 0;
  const NumberReader::Result result = in.integer(value);
  if (result != NumberReader::Result::ok) return read_failure(file, in, result, "the " + what);
  if (value < 0 || value > limit) return out_of_range(in, what, 0, limit);
  count = static_cast<int16_t>(value);
  return std::nullopt;
}

// Reads the whole model into new blocks and checks every number on the way. A count of 0, or a
// block that cannot be had, ends the program with "OUT OF MEMORY"; when `again`, a count of 0 is a
// problem of the file, so that a view that reads its file again goes on with the model it has.
std::optional<Problem> read_model(std::FILE* file, bool reads_ahead, PendingModel& model,
                                  bool again) {
  NumberReader in(file, reads_ahead);
  if (auto problem = read_count(file, in, "point count", kMaxPoints, model.np)) return problem;
  if (again && model.np == 0) return no_points(in);
  const auto points_size = static_cast<uint16_t>(kRealPoint * model.np);
  if (points_size != 0) model.fpoints.reset(loader_heap.allocate(points_size));
  if (!model.fpoints) error("OUT OF MEMORY");

  // The bounds start beyond every finite coordinate, so the box holds even a model whose
  // coordinates all lie beyond 1e30.
  std::fill(std::begin(model.low), std::end(model.low), std::numeric_limits<float>::infinity());
  std::fill(std::begin(model.high), std::end(model.high), -std::numeric_limits<float>::infinity());
  auto* reals = static_cast<unsigned char*>(model.fpoints.get());
  for (int k = 1; k <= model.np; ++k) {
    for (int axis = 0; axis < 3; ++axis) {
      float value = 0.0f;
      const NumberReader::Result result = in.real(value);
      if (result != NumberReader::Result::ok) {
        return read_failure(file, in, result,
                            std::string(kAxisNames[axis]) + " of point " + std::to_string(k));
      }
      std::memcpy(reals + kRealPoint * (k - 1) + sizeof(float) * axis, &value, sizeof value);
      if (value < model.low[axis]) model.low[axis] = value;
      if (value > model.high[axis]) model.high[axis] = value;
    }
  }

  if (auto problem = read_count(file, in, "line record count", kMaxLines, model.nl)) {
    return problem;
  }
  if (again && model.nl == 0) return no_points(in, "line record count");
  const auto lines_size = static_cast<uint16_t>(sizeof(LineRecord) * model.nl);
  if (lines_size != 0) model.records.reset(loader_heap.allocate(lines_size));
  if (!model.records) error("OUT OF MEMORY");

  auto* records = static_cast<LineRecord*>(model.records.get());
  for (int k = 1; k <= model.nl; ++k) {
    const auto record = [k] { return " of line record " + std::to_string(k); };
    int64_t point = 0;
    NumberReader::Result result = in.integer(point);
    if (result != NumberReader::Result::ok) {
      return read_failure(file, in, result, "the point number" + record());
    }
    if (point < 1 || point > model.np) return out_of_range(in, "point number", 1, model.np);
    int64_t colour = 0;
    result = in.integer(colour);
    if (result != NumberReader::Result::ok) {
      return read_failure(file, in, result, "the colour" + record());
    }
    if (colour < INT16_MIN || colour > INT16_MAX) {
      return out_of_range(in, "colour", INT16_MIN, INT16_MAX);
    }
    records[k - 1].point = static_cast<int16_t>(point);
    records[k - 1].colour = COLOUR(static_cast<int16_t>(colour));
  }
  return std::nullopt;
}

// Reads the file a record's text names into `model` (read_model's `again` passed on), and closes
// it. One that cannot be opened is a problem of errno, or a refused mesh's: then `mesh_refused`.
std::optional<Problem> read_named_file(const char* record_text, PendingModel& model, bool again,
                                       bool& mesh_refused) {
  ModelFile file(record_text);
  if (file.stream() == nullptr) {
    const int reason = errno;
    mesh_refused = !file.problem().empty();
    return Problem{file.problem(), reason};
  }
  std::optional<Problem> problem = read_model(file.stream(), file.reads_never_wait(), model, again);
  file.end_if_stopped();
  if (!problem && !file.faces().empty()) {
    model.has_faces = hidden::faces_of(file.faces(), model.faces) &&
                      model.faces.model_points.size() == static_cast<std::size_t>(model.np);
  }
  return problem;
}

// Blanks the whole text screen through the video BIOS; the cursor stays where it is.
void blank_screen() {
  machine::Regs r;
  r.ah = 0x06;
  r.al = 0x00;
  r.bh = 0x07;
  r.ch = 0;
  r.cl = 0;
  r.dh = 0x18;
  r.dl = 0x4F;
  int86(0x10, r);
}

// The screen of a file that is not loaded, with its reason after "File error: ".
int16_t report(const Problem& problem) {
  blank_screen();
  if (problem.description.empty()) {
    errno = problem.system_error;
  } else {
    set_file_error(problem.description);
  }
  perror("File error");
  cputs("  Press any key...");
  getch();
  return -1;
}

// (coordinate - centre) x factor, which truncated toward zero is the integer a coordinate becomes.
long double scaled(float coordinate, float centre, long double factor) {
  return (static_cast<long double>(coordinate) - centre) * factor;
}

// The coordinate's integer within the viewport's half-width. Clamping before truncating gives
// what truncating before clamping gives.
int16_t integer_of(float coordinate, float centre, long double factor, long double bound) {
  return wrap16(truncated(std::clamp(scaled(coordinate, centre, factor), -bound, bound)));
}

// Whether every coordinate of the block's reals converts to within the viewport's half-width:
// |trunc(v)| > bound exactly when |v| >= floor(bound) + 1, which needs no truncation.
bool fits(const unsigned char* block, int16_t count, const float centre[3], long double factor,
          long double bound) {
  const long double beyond = std::floor(bound) + 1;
  for (int k = 0; k < count; ++k) {
    float reals[3];
    std::memcpy(reals, block + kRealPoint * k, sizeof reals);
    for (int axis = 0; axis < 3; ++axis) {
      if (std::fabs(scaled(reals[axis], centre[axis], factor)) >= beyond) return false;
    }
  }
  return true;
}

// Turns the reals of the block into centred and scaled integers, in place: the integers of point k
// (counted from 1) take bytes 6(k-1) to 6k-1, which hold only reals of points up to k, all of them
// read by then.
void convert(unsigned char* block, int16_t count, const float centre[3], long double factor,
             long double bound) {
  for (int k = 0; k < count; ++k) {
    float reals[3];
    std::memcpy(reals, block + kRealPoint * k, sizeof reals);
    int16_t integers[3];
    for (int axis = 0; axis < 3; ++axis) {
      integers[axis] = integer_of(reals[axis], centre[axis], factor, bound);
    }
    std::memcpy(block + kIntegerPoint * k, integers, sizeof integers);
  }
}

// The scale that makes the box's half-diagonal WIDTH / 2 integer units orthogonally, and a little
// less in perspective, where nearer points come out larger. A model whose points all coincide has
// r² = 0 and gets scale 0: every coordinate becomes 0.
long double scale_for(long double r2, int16_t persp) {
  if (r2 == 0.0L) return 0.0L;
  const long double width = WIDTH;
  const long double dist = DIST;
  if (persp != 0) return 1.0L / std::sqrt(r2 * (1.0L / (dist * dist) + 4.0L / (width * width)));
  return 1.0L / std::sqrt(r2 * 4.0L / (width * width));
}

// Sets scale from the half-extents xhi, yhi and zhi and gives the factor the conversion uses.
long double set_scale(int16_t persp) {
  const long double r2 = static_cast<long double>(xhi) * xhi + static_cast<long double>(yhi) * yhi +
                         static_cast<long double>(zhi) * zhi;
  const long double exact = scale_for(r2, persp);
  // A model too small for its scale to fit a 32-bit real keeps the exact one for the conversion,
  // so that it still fills the view.
  scale = static_cast<float>(std::min(exact, static_cast<long double>(FLT_MAX)));
  return exact > FLT_MAX ? exact : static_cast<long double>(scale);
}

// A mesh is centred and scaled on the box of all its faces' points, so that a drawing of its
// outline alone is centred too; where every point lies on a line (the usual case) that is the
// model's own box.
void take_faces_into_box(PendingModel& model) {
  // The points the faces use: a simplified mesh keeps its dropped points in the table unused.
  const std::vector<float>& p = model.faces.points;
  for (const uint32_t index : model.faces.indices) {
    for (int axis = 0; axis < 3; ++axis) {
      model.low[axis] = std::min(model.low[axis], p[3 * std::size_t{index} + axis]);
      model.high[axis] = std::max(model.high[axis], p[3 * std::size_t{index} + axis]);
    }
  }
}

// The faces' points in the same integer form as the model's.
std::vector<Point3> converted_faces(const PendingModel& model, const float centre[3],
                                    long double factor, long double bound) {
  const std::vector<float>& p = model.faces.points;
  std::vector<Point3> out(p.size() / 3);
  for (std::size_t k = 0; k < out.size(); ++k) {
    int16_t integers[3];
    for (int axis = 0; axis < 3; ++axis) {
      integers[axis] = integer_of(p[3 * k + axis], centre[axis], factor, bound);
    }
    out[k] = {integers[0], integers[1], integers[2]};
  }
  return out;
}

// Puts the checked model in the place of the old one and brings it into its integer form.
void build(PendingModel& model, int16_t persp) {
  free_model();
  if (model.has_faces) take_faces_into_box(model);
  float* centre[3] = {&xlo, &ylo, &zlo};
  float* half[3] = {&xhi, &yhi, &zhi};
  for (int axis = 0; axis < 3; ++axis) {
    const long double low = model.low[axis];
    const long double high = model.high[axis];
    *centre[axis] = static_cast<float>((low + high) * 0.5L);
    *half[axis] = static_cast<float>(high - *centre[axis]);
  }
  long double factor = set_scale(persp);
  const float centres[3] = {xlo, ylo, zlo};
  auto* block = static_cast<unsigned char*>(model.fpoints.get());
  const long double bound = static_cast<long double>(WIDTH) / 2;
  // A centre rounded to 32 bits can lie nearer one end of an axis than the other; then the low end
  // reaches further than the half-extent, and a point would leave the viewport. Only then is each
  // half-extent the larger of the two reaches, so that every other model converts as it always
  // has and this one keeps its shape. The clamp of the conversion stays as a guard.
  if (!fits(block, model.np, centres, factor, bound)) {
    for (int axis = 0; axis < 3; ++axis) {
      const long double reach_down = static_cast<long double>(*centre[axis]) - model.low[axis];
      *half[axis] = static_cast<float>(std::max<long double>(*half[axis], reach_down));
    }
    factor = set_scale(persp);
  }
  loaded_reals.resize(std::size_t{3} * model.np);
  if (model.np > 0) std::memcpy(loaded_reals.data(), block, kRealPoint * model.np);
  std::vector<Point3> face_points;
  if (model.has_faces) face_points = converted_faces(model, centres, factor, bound);
  convert(block, model.np, centres, factor, bound);

  nl = model.nl;
  lines = static_cast<LineRecord*>(model.records.release());
  void* shrunk =
      loader_heap.resize(model.fpoints.get(), static_cast<uint16_t>(kIntegerPoint * model.np));
  if (shrunk == nullptr) assertion_failed("points != 0");
  model.fpoints.release();
  points = static_cast<Point3*>(shrunk);
  np = model.np;
  pixel = static_cast<Point2*>(
      loader_heap.allocate(static_cast<uint16_t>(sizeof(Point2) * (model.np + 1))));
  if (pixel == nullptr) assertion_failed("pixel != 0");
  std::memset(pixel, 0, sizeof(Point2) * (model.np + 1));
  if (model.has_faces) {
    set_mesh_view(hidden_state, std::move(model.faces), std::move(face_points), nl, lines, np);
  }
}

}  // namespace

void reset_loader() {
  free_model();
  xlo = ylo = zlo = xhi = yhi = zhi = 0.0f;
  scale = 0.0f;
  loaded_model_name.clear();
  loader_heap = kSystemHeap;
}

void free_model() {
  clear_mesh_view(hidden_state);
  std::free(lines);
  std::free(pixel);
  std::free(points);
  lines = nullptr;
  pixel = nullptr;
  points = nullptr;
  np = 0;
  nl = 0;
}

int16_t loadfile(const char* fname, const Hotspot* hotspots, int16_t persp) {
  const int column = wherex();
  const int row = wherey();
  const int at_column = hotspots[kFileHotspot].column + kNameOffset;
  const int at_row = hotspots[kFileHotspot].row + kLoadingRowOffset;
  gotoxy(at_column, at_row);
  cputs("LOADING...");

  PendingModel model;
  bool mesh_refused = false;
  std::optional<Problem> problem = read_named_file(fname + 2, model, false, mesh_refused);
  // A refused mesh is named as the FILE field has it, as the import names a file.
  if (mesh_refused) problem->description = std::string(fname + 2) + ": " + problem->description;
  if (problem) return report(*problem);

  build(model, persp);
  loaded_model_name = fname + 2;
  program_events().model_loaded(loaded_model_name);
  gotoxy(at_column, at_row);
  cputs("          ");
  gotoxy(column, row);
  return 0;
}

bool reload_model(const char* record_text, int16_t persp, std::string& why) {
  PendingModel model;
  bool mesh_refused = false;
  const std::optional<Problem> problem = read_named_file(record_text, model, true, mesh_refused);
  if (problem) {
    why =
        problem->description.empty() ? std::strerror(problem->system_error) : problem->description;
    return false;
  }
  build(model, persp);
  return true;
}

}  // namespace zel
