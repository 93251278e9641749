#include "import/off_reader.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "import/colours.h"
#include "import/point_problem.h"
#include "import/whole_file.h"

namespace zel::import {

namespace {

// The words of the text, each with the number of its line, '#' comments left out.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}

  // The next word; empty at the end.
  std::string_view next() {
    skip_space(true);
    const std::size_t start = at_;
    while (at_ < text_.size() && !is_space(text_[at_]) && text_[at_] != '#') ++at_;
    return text_.substr(start, at_ - start);
  }
  // The next word when it is on the current line; empty otherwise.
  std::string_view next_on_line() {
    skip_space(false);
    if (at_ >= text_.size() || is_line_end(text_[at_])) return {};
    return next();
  }
  // The words left on the current line, at most `most` of them (the rest are passed over).
  std::vector<std::string_view> rest_of_line(std::size_t most) {
    std::vector<std::string_view> words;
    for (std::string_view w = next_on_line(); !w.empty(); w = next_on_line()) {
      if (words.size() < most) words.push_back(w);
    }
    return words;
  }
  std::size_t line() const { return line_; }
  std::size_t size() const { return text_.size(); }

 private:
  static bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
  // A line ends at a line feed, a carriage return (a file of the old Mac's lines), or both.
  static bool is_line_end(char c) { return c == '\n' || c == '\r'; }
  void skip_space(bool across_lines) {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '#') {
        while (at_ < text_.size() && !is_line_end(text_[at_])) ++at_;
      } else if (is_line_end(c)) {
        if (!across_lines) return;
        ++line_;
        ++at_;
        if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
      } else if (is_space(c)) {
        ++at_;
      } else {
        return;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

std::string quoted(std::string_view word) {
  return '"' + std::string(word) + '"';
}

std::optional<double> real_of(std::string_view word) {
  double value = 0.0;
  const char* begin = word.data();
  if (!word.empty() && word[0] == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, word.data() + word.size(), value);
  if (end != word.data() + word.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) return HUGE_VAL;
  if (error != std::errc()) return std::nullopt;
  return value;
}

std::optional<uint64_t> count_of(std::string_view word) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// A colour of 3 or 4 words; integers are on the scale 0 to 255, reals on 0 to 1.
std::optional<Rgb> colour_of(const std::vector<std::string_view>& words) {
  if (words.size() != 3 && words.size() != 4) return std::nullopt;
  bool real = false;
  double c[3];
  for (int i = 0; i < 3; ++i) {
    const auto value = real_of(words[i]);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    c[i] = *value;
    real = real || words[i].find_first_of(".eE") != std::string_view::npos;
  }
  const double scale = real ? 1.0 : 255.0;
  return Rgb{c[0] / scale, c[1] / scale, c[2] / scale};
}

class OffReader {
 public:
  explicit OffReader(std::string_view text) : words_(text) {}

  ReadDraft read() {
    ReadDraft out;
    out.problem = read_into(out.mesh);
    if (!out.problem.empty()) out.mesh = Mesh{};
    return out;
  }

 private:
  std::string not_a_number(std::string_view word) const {
    if (word.empty()) return "ends before its counts, points and faces";
    return "has " + quoted(word) + " where a number should be (line " +
           std::to_string(words_.line()) + ")";
  }

  // The keyword's prefixes; a problem when the file is not one to draw.
  std::string read_header(std::string_view& first) {
    first = words_.next();
    if (first.empty()) return "is empty";
    const std::size_t off = first.find("OFF");
    if (off == std::string_view::npos) return "";  // no keyword: the counts come first
    const std::string_view prefix = first.substr(0, off);
    if (off + 3 != first.size() || prefix.find_first_not_of("STCNn4") != std::string_view::npos) {
      return "has " + quoted(first) + " where the OFF keyword should be";
    }
    if (prefix.find('4') != std::string_view::npos) {
      return "is a four-dimensional OFF file (4OFF), which has no 3D shape to draw";
    }
    texture_ = prefix.find("ST") != std::string_view::npos;
    colours_ = prefix.find('C') != std::string_view::npos;
    normals_ = prefix.find('N') != std::string_view::npos;
    const std::string_view after = words_.next_on_line();
    if (after == "BINARY") return "is a binary OFF file, which the mesh reader does not read";
    if (prefix.find('n') != std::string_view::npos) {
      const std::string_view dimension = after.empty() ? words_.next() : after;
      if (dimension.empty()) return "ends before the dimension its " + quoted(first) + " declares";
      if (dimension != "3") {
        return "is an OFF file of dimension " + std::string(dimension) +
               ", which has no 3D shape to draw";
      }
      first = words_.next();
    } else {
      first = after.empty() ? words_.next() : after;
    }
    return "";
  }

  std::string read_into(Mesh& mesh) {
    std::string_view word;
    if (std::string problem = read_header(word); !problem.empty()) return problem;
    const auto points = count_of(word);
    if (!points) return not_a_number(word);
    const std::string_view faces_word = words_.next();
    const auto faces = count_of(faces_word);
    if (!faces) return not_a_number(faces_word);
    words_.rest_of_line(0);  // the count of edges, which nothing needs
    if (*points > UINT32_MAX) return "has more than 4294967295 points";

    // No more is reserved than the text can hold (each point takes at least 6 bytes), whatever
    // the counts claim.
    const uint64_t room = std::min<uint64_t>(*points, words_.size() / 6 + 1);
    mesh.points.reserve(room);
    std::vector<std::optional<Rgb>> point_colours;
    if (colours_) point_colours.reserve(room);
    for (uint64_t k = 0; k < *points; ++k) {
      double p[3];
      for (double& c : p) {
        const std::string_view w = words_.next();
        if (w.empty())
          return "ends after " + std::to_string(k) + " of its " + std::to_string(*points) +
                 " points";
        const auto value = real_of(w);
        if (!value) return not_a_number(w);
        c = *value;
      }
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) ||
          std::fabs(p[0]) > FLT_MAX || std::fabs(p[1]) > FLT_MAX || std::fabs(p[2]) > FLT_MAX) {
        return point_problem(p[0], p[1], p[2]);
      }
      mesh.points.push_back(
          {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
      // What follows a point's coordinates on its line belongs to it only with a prefix that
      // says so; without one, points are words in a row, as many a line as the writer liked.
      if (!colours_ && !normals_ && !texture_) continue;
      std::vector<std::string_view> extra = words_.rest_of_line(16);
      if (colours_) {
        // After the normal, before the texture coordinates.
        const std::size_t from = normals_ ? 3 : 0;
        const std::size_t to =
            extra.size() >= from + (texture_ ? 2 : 0) ? extra.size() - (texture_ ? 2 : 0) : from;
        point_colours.push_back(to > from ? colour_of({extra.begin() + static_cast<long>(from),
                                                       extra.begin() + static_cast<long>(to)})
                                          : std::nullopt);
      }
    }

    mesh.materials.push_back(Material{});  // material 0: no colour of its own
    ColourMaterials colour_materials(mesh.materials);
    std::vector<uint32_t> corners;
    std::vector<Rgb> corner_colours;
    for (uint64_t f = 0; f < *faces; ++f) {
      const std::string_view size_word = words_.next();
      if (size_word.empty()) {
        return "ends after " + std::to_string(f) + " of its " + std::to_string(*faces) + " faces";
      }
      const auto size = count_of(size_word);
      if (!size) return not_a_number(size_word);
      corners.clear();
      corner_colours.clear();
      for (uint64_t i = 0; i < *size; ++i) {
        const std::string_view w = words_.next();
        if (w.empty()) {
          return "ends after " + std::to_string(f) + " of its " + std::to_string(*faces) + " faces";
        }
        const auto index = count_of(w);
        if (!index) return not_a_number(w);
        if (*index >= mesh.points.size()) return "has a face with a point it does not have";
        corners.push_back(static_cast<uint32_t>(*index));
        if (colours_ && point_colours[*index]) corner_colours.push_back(*point_colours[*index]);
      }
      const std::optional<Rgb> own = colour_of(words_.rest_of_line(4));
      uint32_t material = 0;
      if (own) {
        material = colour_materials.material_of(*own);
      } else if (!corner_colours.empty() && corner_colours.size() == corners.size()) {
        material = colour_materials.material_of(mean_colour(corner_colours));
      }
      if (corners.size() >= 3) {
        mesh.polygons.add(corners, material);
      } else if (corners.size() == 2) {
        mesh.polylines.add(corners, material);
      }
    }
    return "";
  }

  Words words_;
  bool texture_ = false;
  bool colours_ = false;
  bool normals_ = false;
};

}  // namespace

Result<MeshRead> read_off_text(std::string_view text) {
  return OffReader(text).read().result();
}

Result<MeshRead> read_off_file(const std::string& path) {
  const WholeFile file = whole_file(path);
  if (!file.problem.empty()) {
    ReadDraft out;
    out.problem = file.problem;
    return std::move(out).result();
  }
  return read_off_text(file.text);
}

}  // namespace zel::import
