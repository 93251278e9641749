#include "import/full_mesh.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "drawing/model_bytes.h"
#include "import/answer_lines.h"
#include "import/colours.h"
#include "import/edges.h"
#include "import/strokes.h"

namespace zel::import {

namespace {

// The child's answer read into its places as it comes: its kind, then each part its count and its
// values, or the reason. Anything past the last part, or a count larger than the child could have
// had, spoils the answer.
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
        step_ = kind_ == 'Y' ? Step::count : kind_ == 'N' ? Step::reason : Step::spoilt;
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

  // Whether the answer came whole and well formed.
  bool whole() const {
    if (step_ == Step::reason) return !r_.problem.empty();
    return step_ == Step::done && drawing::model_holds(r_.model);
  }

 private:
  enum class Step { kind, count, values, reason, done, spoilt };
  static constexpr int kParts = 7;

  template <typename Values>
  std::span<char> sized(Values& values) {
    values.resize(count_);
    return {reinterpret_cast<char*>(values.data()), values.size() * sizeof(values[0])};
  }

  void open_part() {
    static constexpr std::size_t kSizes[kParts] = {sizeof(float),
                                                   sizeof(drawing::Record),
                                                   sizeof(uint32_t),
                                                   sizeof(uint32_t),
                                                   sizeof(int16_t),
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
        place_ = sized(m.records);
        break;
      case 2:
        place_ = sized(m.indices);
        break;
      case 3:
        place_ = sized(m.starts);
        break;
      case 4:
        place_ = sized(m.face_colours);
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
    step_ = ++part_ == kParts ? Step::done : Step::count;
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
    r.problem = "has no faces or lines to draw";
    return r;
  }
  const std::vector<Edge> edges = feature_edges(mesh, options.angle);
  if (edges.empty() && !(options.lines_optional && mesh.polygons.size() > 0)) {
    char angle[32];
    std::snprintf(angle, sizeof angle, "%g", options.angle);
    r.problem = std::string("has no edges to draw: each is between faces that meet at less than ") +
                angle + " degrees";
    return r;
  }
  const std::vector<int> colours = material_colours(mesh.materials, options.colour);
  const auto colour_of = [&](uint32_t material) {
    return static_cast<int16_t>(material < colours.size() ? colours[material]
                                                          : options.colour.value_or(kPlainColour));
  };
  drawing::Model model;
  if (options.fewest_strokes) {
    const std::vector<Stroke> strokes = strokes_of(edges, mesh.points.size());
    model.records.reserve(records_of(strokes));
    for (const Stroke& s : strokes) {
      for (std::size_t i = 0; i < s.points.size(); ++i) {
        model.records.push_back(
            {s.points[i], i == 0 ? int16_t{0} : colour_of(edges[s.edges[i - 1]].material)});
      }
    }
  } else {
    const Chains chains = chains_of(edges, mesh.points.size());
    model.records.resize(chains.count + edges.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < chains.order.size(); ++i) {
      const Edge& e = edges[chains.order[i]];
      if (i == 0 || e.a != edges[chains.order[i - 1]].b) model.records[at++] = {e.a, 0};
      model.records[at++] = {e.b, colour_of(e.material)};
    }
    assert(at == model.records.size());
  }
  model.points.reserve(mesh.points.size() * 3);
  for (const Point& p : mesh.points) model.points.insert(model.points.end(), {p.x, p.y, p.z});
  std::vector<Point>().swap(mesh.points);
  model.indices = std::move(mesh.polygons.indices);
  model.starts = std::move(mesh.polygons.starts);
  model.face_colours.reserve(mesh.polygons.materials.size());
  for (const uint32_t material : mesh.polygons.materials) {
    model.face_colours.push_back(colour_of(material));
  }
  r.model = std::move(model);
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
  for (const Note& note : read->notes) {
    r.notes.push_back(note_sentence(note, options.colour.value_or(kPlainColour)));
  }
  r.files = std::move(read->files);
  return r;
}

// The child's answer on the pipe: "Y", the model as drawing::put_model writes it, then the notes
// and the files read, each list as the count of its bytes (8 bytes) and its lines (each ending in
// "\n"); or "N" and the reason. So the parent reads each of the model's arrays straight into its
// place as it comes.
std::string answer_of(FullMeshResult&& r) {
  if (!r.problem.empty()) return "N" + r.problem;
  std::string out = "Y";
  drawing::put_model(out, r.model);
  r.model = {};
  for (const std::vector<std::string>* lines : {&r.notes, &r.files}) {
    const std::size_t at = out.size();
    out.append(sizeof(uint64_t), '\0');
    const uint64_t size = append_lines(out, *lines);
    std::memcpy(out.data() + at, &size, sizeof size);
  }
  return out;
}

FullMeshResult full_mesh_file(const std::string& path, const ImportOptions& options,
                              const Bounds& bounds) {
  FullMeshResult r;
  AnswerParts answer(r, bounds.memory);
  const BoundedResult run =
      run_bounded([&] { return answer_of(full_mesh_here(path, options)); }, bounds, answer);
  if (run.problem.empty() && answer.whole()) return r;
  FullMeshResult refused;
  refused.problem = run.problem.empty() ? "could not be imported" : run.problem;
  return refused;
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
  if (parts.whole()) return r;
  FullMeshResult refused;
  refused.problem = "could not be imported";
  return refused;
}

}  // namespace zel::import
