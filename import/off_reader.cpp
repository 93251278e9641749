#include "import/off_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "import/colours.h"
#include "import/guards.h"
#include "import/mesh_builder.h"
#include "import/whole_file.h"
#include "import/words.h"

namespace zel::import {

namespace {

std::string quoted(std::string_view word) {
  return '"' + std::string(word) + '"';
}

// A colour of 3 or 4 words; integers are on the scale 0 to 255, reals on 0 to 1.
std::optional<Rgb> colour_of(const std::vector<std::string_view>& words) {
  if (words.size() != 3 && words.size() != 4) return std::nullopt;
  bool real = false;
  double c[3];
  for (int i = 0; i < 3; ++i) {
    const auto value = real_number(words[i]);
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
    const auto points = whole_number(word);
    if (!points) return not_a_number(word);
    const std::string_view faces_word = words_.next();
    const auto faces = whole_number(faces_word);
    if (!faces) return not_a_number(faces_word);
    // Each point takes at least 6 bytes ("\n0 0 0"), each face at least 4 ("\n1 0").
    const uint64_t left = words_.size() - std::min(words_.size(), words_.offset());
    if (bytes_for(*points, 6) > left) {
      return declares_problem(counted_text(*points, "point", "points"), words_.size());
    }
    if (bytes_for(*points, 6) + bytes_for(*faces, 4) > left) {
      return declares_problem(counted_text(*points, "point", "points") + " and " +
                                  counted_text(*faces, "face", "faces"),
                              words_.size());
    }
    words_.rest_of_line(0);  // the count of edges, which nothing needs
    if (*points > UINT32_MAX) return "has more than 4294967295 points";

    // No more is reserved than the text can hold (each point takes at least 6 bytes), whatever
    // the counts claim.
    mesh.points.reserve(std::min<uint64_t>(*points, words_.size() / 6 + 1));
    MeshBuilder build(mesh);
    for (uint64_t k = 0; k < *points; ++k) {
      double p[3];
      for (double& c : p) {
        const std::string_view w = words_.next();
        if (w.empty())
          return "ends after " + std::to_string(k) + " of its " + std::to_string(*points) +
                 " points";
        const auto value = real_number(w);
        if (!value) return not_a_number(w);
        c = *value;
      }
      // What follows a point's coordinates on its line belongs to it only with a prefix that
      // says so; without one, points are words in a row, as many a line as the writer liked.
      std::optional<Rgb> colour;
      if (colours_ || normals_ || texture_) {
        std::vector<std::string_view> extra = words_.rest_of_line(16);
        // After the normal, before the texture coordinates.
        const std::size_t from = normals_ ? 3 : 0;
        const std::size_t to =
            extra.size() >= from + (texture_ ? 2 : 0) ? extra.size() - (texture_ ? 2 : 0) : from;
        if (colours_ && to > from) {
          colour = colour_of(
              {extra.begin() + static_cast<long>(from), extra.begin() + static_cast<long>(to)});
        }
      }
      if (Result<void> added = build.add_point(p[0], p[1], p[2], colour); !added) {
        return added.problem().sentence;
      }
    }

    std::vector<uint32_t> corners;
    for (uint64_t f = 0; f < *faces; ++f) {
      const std::string_view size_word = words_.next();
      if (size_word.empty()) {
        return "ends after " + std::to_string(f) + " of its " + std::to_string(*faces) + " faces";
      }
      const auto size = whole_number(size_word);
      if (!size) return not_a_number(size_word);
      corners.clear();
      for (uint64_t i = 0; i < *size; ++i) {
        const std::string_view w = words_.next();
        if (w.empty()) {
          return "ends after " + std::to_string(f) + " of its " + std::to_string(*faces) + " faces";
        }
        const auto index = whole_number(w);
        if (!index) return not_a_number(w);
        if (*index >= mesh.points.size()) return "has a face with a point it does not have";
        corners.push_back(static_cast<uint32_t>(*index));
      }
      build.add_face(corners, colour_of(words_.rest_of_line(4)));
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
  return read_whole_file(path, read_off_text);
}

}  // namespace zel::import
