#include "import/full_mesh.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <future>
#include <stdexcept>

#include "import/answer_lines.h"
#include "import/colours.h"
#include "import/edges.h"
#include "import/strokes.h"
#include "parallel/parts.h"

namespace zel::import {

namespace {

// The colour of each material's lines and faces: the file's, every one options.colour when given.
class MaterialColours {
 public:
  MaterialColours(const std::vector<Material>& materials, const ImportOptions& options)
      : colours_(material_colours(materials, options.colour)),
        beyond_(options.colour.value_or(kPlainColour)) {}
  int16_t operator()(uint32_t material) const {
    return static_cast<int16_t>(material < colours_.size() ? colours_[material] : beyond_);
  }

 private:
  std::vector<int> colours_;
  int beyond_;
};

std::vector<int16_t> face_colours_of(const Mesh& mesh, const MaterialColours& colour_of) {
  std::vector<int16_t> colours;
  colours.reserve(mesh.polygons.materials.size());
  for (const uint32_t material : mesh.polygons.materials) colours.push_back(colour_of(material));
  return colours;
}

// The mesh's line records, or why it has none to draw; counted(n) is told their number before they
// are made.
template <typename Counted>
Result<std::vector<drawing::Record>> line_records(const Mesh& mesh, const ImportOptions& options,
                                                  const MaterialColours& colour_of,
                                                  Counted counted) {
  const std::vector<Edge> edges = feature_edges(mesh, options.angle);
  if (edges.empty() && !(options.lines_optional && mesh.polygons.size() > 0)) {
    char angle[32];
    std::snprintf(angle, sizeof angle, "%g", options.angle);
    return Problem{
        std::string("has no edges to draw: each is between faces that meet at less than ") + angle +
        " degrees"};
  }
  std::vector<drawing::Record> records;
  if (options.fewest_strokes) {
    const std::vector<Stroke> strokes = strokes_of(edges, mesh.points.size());
    counted(records_of(strokes));
    records.reserve(records_of(strokes));
    for (const Stroke& s : strokes) {
      for (std::size_t i = 0; i < s.points.size(); ++i) {
        records.push_back(
            {s.points[i], i == 0 ? int16_t{0} : colour_of(edges[s.edges[i - 1]].material)});
      }
    }
  } else {
    const Chains chains = chains_of(edges, mesh.points.size());
    counted(chains.count + edges.size());
    records.resize(chains.count + edges.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < chains.order.size(); ++i) {
      const Edge& e = edges[chains.order[i]];
      if (i == 0 || e.a != edges[chains.order[i - 1]].b) records[at++] = {e.a, 0};
      records[at++] = {e.b, colour_of(e.material)};
    }
    assert(at == records.size());
  }
  return records;
}

constexpr const char* kNothingToDraw = "has no faces or lines to draw";

// The child's answer on the pipe, in two parts so that the parent reads the first (the bulk of it)
// into its place while the child works out the second: "M" and the drawing's points, indices,
// starts and face colours, each its count (8 bytes) and its values; then "Y", the records as the
// same, the notes and the files read, each list the count of its bytes and its lines (each ending
// in "\n"). Or "N" and the reason, at the start or after the first part.
template <typename Values, typename Put>
void put_values(const Values& values, Put& put) {
  const uint64_t count = values.size();
  put(std::string_view(reinterpret_cast<const char*>(&count), sizeof count));
  put(std::string_view(reinterpret_cast<const char*>(values.data()),
                       values.size() * sizeof(values[0])));
}

template <typename Put>
void put_faces(std::span<const float> points, const std::vector<uint32_t>& indices,
               const std::vector<uint32_t>& starts, const std::vector<int16_t>& face_colours,
               Put& put) {
  put("M");
  put_values(points, put);
  put_values(indices, put);
  put_values(starts, put);
  put_values(face_colours, put);
}

template <typename Put>
void put_lists(const std::vector<std::string>& notes, const std::vector<std::string>& files,
               Put& put) {
  for (const std::vector<std::string>* lines : {&notes, &files}) {
    std::string text;
    append_lines(text, *lines);
    put_values(text, put);
  }
}

std::vector<std::string> note_sentences(const MeshRead& read, const ImportOptions& options) {
  std::vector<std::string> notes;
  for (const Note& note : read.notes) {
    notes.push_back(note_sentence(note, options.colour.value_or(kPlainColour)));
  }
  return notes;
}

// The child's job: the answer of the mesh at path, its first part sent as soon as the mesh is read,
// on a thread of its own while the lines are worked out, and the records' count as soon as it is
// known, before they are made: the parent makes room for each part and reads it into place
// meanwhile.
std::string child_answer(const std::string& path, const ImportOptions& options, const Send& send) {
  Result<MeshRead> read = read_welded_mesh(path, options);
  if (!read.ok()) return "N" + read.problem().sentence;
  const Mesh& mesh = read->mesh;
  if (mesh.polygons.size() == 0 && mesh.polylines.size() == 0) {
    return std::string("N") + kNothingToDraw;
  }
  const MaterialColours colour_of(mesh.materials, options);
  static_assert(sizeof(Point) == 3 * sizeof(float));
  const auto sent = [&send](std::string_view bytes) {
    if (!send(bytes)) throw std::runtime_error("the caller is gone");
  };
  const std::vector<int16_t> face_colours = face_colours_of(mesh, colour_of);
  Result<std::vector<drawing::Record>> records = Problem{""};
  // The records' count goes after the faces, once they are sent (or could not be).
  std::promise<void> faces_sent;
  const std::shared_future<void> faces_gone = faces_sent.get_future().share();
  parallel::each_part(2, 2, [&](std::size_t part) {
    if (part == 0) {
      try {
        put_faces({reinterpret_cast<const float*>(mesh.points.data()), 3 * mesh.points.size()},
                  mesh.polygons.indices, mesh.polygons.starts, face_colours, sent);
      } catch (...) {
        faces_sent.set_value();
        throw;
      }
      faces_sent.set_value();
    } else {
      records = line_records(mesh, options, colour_of, [&](std::size_t count) {
        faces_gone.wait();
        sent("Y");
        const uint64_t n = count;
        sent(std::string_view(reinterpret_cast<const char*>(&n), sizeof n));
      });
    }
  });
  if (!records.ok()) return "N" + records.problem().sentence;
  const std::vector<drawing::Record>& lines = records.value();
  sent(std::string_view(reinterpret_cast<const char*>(lines.data()),
                        lines.size() * sizeof(drawing::Record)));
  std::string rest;
  const auto kept = [&rest](std::string_view bytes) { rest += bytes; };
  put_lists(note_sentences(read.value(), options), read->files, kept);
  return rest;
}

// The child's answer read into its places as it comes: each part its count and its values, after
// the kind of what follows, or the reason. Anything past the last part, a part out of its turn or
// a count larger than the child could have had spoils the answer.
class AnswerParts final : public AnswerReader {
 public:
  AnswerParts(FullMeshResult& r, std::size_t most_bytes) : r_(r), most_bytes_(most_bytes) {}

  std::span<char> room() override {
    switch (step_) {
      case Step::kind:
        return {&kind_, 1};
      case Step::count:
        return {reinterpret_cast<char*>(&count_) + counted_, sizeof count_ - counted_};
      case Step::values:
        return place_.subspan(filled_);
      default:
        return spare_;
    }
  }

  void took(std::size_t n) override {
    switch (step_) {
      case Step::kind:
        if (kind_ == 'N') {
          r_.model = {};
          step_ = Step::reason;
        } else {
          const bool in_turn = kind_ == (part_ == 0 ? 'M' : 'Y');
          step_ = in_turn ? Step::count : Step::spoilt;
        }
        break;
      case Step::count:
        counted_ += n;
        if (counted_ == sizeof count_) open_part();
        break;
      case Step::values:
        filled_ += n;
        if (filled_ == place_.size()) next_part();
        break;
      case Step::reason:
        r_.problem.append(spare_.data(), n);
        break;
      default:
        step_ = Step::spoilt;
    }
  }

  bool whole() const override { return step_ == Step::done; }

  // Whether the answer came whole and well formed.
  bool well_formed() const {
    if (step_ == Step::reason) return !r_.problem.empty();
    return step_ == Step::done && drawing::model_holds(r_.model);
  }

 private:
  enum class Step { kind, count, values, reason, done, spoilt };
  // The parts in their turn: the faces' four after "M", the lines' three after "Y".
  static constexpr int kParts = 7;
  static constexpr int kFaceParts = 4;

  template <typename Values>
  std::span<char> sized(Values& values) {
    values.resize(count_);
    return {reinterpret_cast<char*>(values.data()), values.size() * sizeof(values[0])};
  }

  void open_part() {
    static constexpr std::size_t kSizes[kParts] = {sizeof(float),
                                                   sizeof(uint32_t),
                                                   sizeof(uint32_t),
                                                   sizeof(int16_t),
                                                   sizeof(drawing::Record),
                                                   1,
                                                   1};
    if (count_ > most_bytes_ / kSizes[part_]) {
      step_ = Step::spoilt;
      return;
    }
    drawing::Model& m = r_.model;
    switch (part_) {
      case 0:
        place_ = sized(m.points);
        break;
      case 1:
        place_ = sized(m.indices);
        break;
      case 2:
        place_ = sized(m.starts);
        break;
      case 3:
        place_ = sized(m.face_colours);
        break;
      case 4:
        place_ = sized(m.records);
        break;
      case 5:
        place_ = sized(notes_);
        break;
      default:
        place_ = sized(files_);
        break;
    }
    filled_ = 0;
    step_ = Step::values;
    if (place_.empty()) next_part();
  }

  void next_part() {
    counted_ = 0;
    ++part_;
    step_ = part_ == kParts ? Step::done : part_ == kFaceParts ? Step::kind : Step::count;
    if (step_ == Step::done) {
      r_.notes = lines_of(notes_);
      r_.files = lines_of(files_);
    }
  }

  FullMeshResult& r_;
  const std::size_t most_bytes_;
  Step step_ = Step::kind;
  char kind_ = 0;
  int part_ = 0;
  uint64_t count_ = 0;
  std::size_t counted_ = 0;  // of the count's bytes
  std::span<char> place_;
  std::size_t filled_ = 0;
  std::string notes_, files_;
  std::vector<char> spare_ = std::vector<char>(1 << 16);
};

}  // namespace

FullMeshResult full_mesh_model(Mesh&& mesh, const ImportOptions& options) {
  FullMeshResult r;
  if (mesh.polygons.size() == 0 && mesh.polylines.size() == 0) {
    r.problem = kNothingToDraw;
    return r;
  }
  const MaterialColours colour_of(mesh.materials, options);
  Result<std::vector<drawing::Record>> records =
      line_records(mesh, options, colour_of, [](std::size_t) {});
  if (!records.ok()) {
    r.problem = records.problem().sentence;
    return r;
  }
  drawing::Model& model = r.model;
  model.records = std::move(records.value());
  model.face_colours = face_colours_of(mesh, colour_of);
  model.points.reserve(mesh.points.size() * 3);
  for (const Point& p : mesh.points) model.points.insert(model.points.end(), {p.x, p.y, p.z});
  std::vector<Point>().swap(mesh.points);
  model.indices = std::move(mesh.polygons.indices);
  model.starts = std::move(mesh.polygons.starts);
  return r;
}

FullMeshResult full_mesh_here(const std::string& path, const ImportOptions& options) {
  Result<MeshRead> read = read_welded_mesh(path, options);
  FullMeshResult r;
  if (!read.ok()) {
    r.problem = read.problem().sentence;
    return r;
  }
  r = full_mesh_model(std::move(read->mesh), options);
  if (!r.problem.empty()) return r;
  r.notes = note_sentences(read.value(), options);
  r.files = std::move(read->files);
  return r;
}

FullMeshResult full_mesh_file(const std::string& path, const ImportOptions& options,
                              const Bounds& bounds) {
  FullMeshResult r;
  AnswerParts answer(r, bounds.memory);
  const BoundedResult run = run_bounded(
      [&](const Send& send) { return child_answer(path, options, send); }, bounds, answer);
  if (run.problem.empty() && answer.well_formed()) return r;
  FullMeshResult refused;
  refused.problem = run.problem.empty() ? "could not be imported" : run.problem;
  return refused;
}

std::string answer_of(FullMeshResult&& r) {
  if (!r.problem.empty()) return "N" + r.problem;
  std::string out;
  const auto kept = [&out](std::string_view bytes) { out += bytes; };
  const drawing::Model& m = r.model;
  put_faces(m.points, m.indices, m.starts, m.face_colours, kept);
  kept("Y");
  put_values(m.records, kept);
  put_lists(r.notes, r.files, kept);
  return out;
}

FullMeshResult result_of_answer(std::string_view answer, std::size_t piece,
                                std::size_t most_bytes) {
  FullMeshResult r;
  AnswerParts parts(r, most_bytes);
  while (!answer.empty()) {
    const std::span<char> room = parts.room();
    const std::size_t n = std::min({piece, room.size(), answer.size()});
    std::memcpy(room.data(), answer.data(), n);
    parts.took(n);
    answer.remove_prefix(n);
  }
  if (parts.well_formed()) return r;
  FullMeshResult refused;
  refused.problem = "could not be imported";
  return refused;
}

}  // namespace zel::import
