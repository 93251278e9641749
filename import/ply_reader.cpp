#include "import/ply_reader.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "import/colours.h"
#include "import/guards.h"
#include "import/mesh_builder.h"
#include "import/point_problem.h"
#include "import/whole_file.h"
#include "import/words.h"

namespace zel::import {

namespace {

enum class Type { int8, uint8, int16, uint16, int32, uint32, float32, float64 };

std::optional<Type> type_named(std::string_view name) {
  static constexpr std::pair<std::string_view, Type> kTypes[] = {
      {"char", Type::int8},       {"int8", Type::int8},       {"uchar", Type::uint8},
      {"uint8", Type::uint8},     {"short", Type::int16},     {"int16", Type::int16},
      {"ushort", Type::uint16},   {"uint16", Type::uint16},   {"int", Type::int32},
      {"int32", Type::int32},     {"uint", Type::uint32},     {"uint32", Type::uint32},
      {"float", Type::float32},   {"float32", Type::float32}, {"double", Type::float64},
      {"float64", Type::float64},
  };
  for (const auto& [text, type] : kTypes) {
    if (name == text) return type;
  }
  return std::nullopt;
}

std::size_t size_of(Type t) {
  switch (t) {
    case Type::int8:
    case Type::uint8:
      return 1;
    case Type::int16:
    case Type::uint16:
      return 2;
    case Type::float64:
      return 8;
    default:
      return 4;
  }
}

// A colour component's full scale in its type.
double full_scale(Type t) {
  switch (t) {
    case Type::int8:
    case Type::uint8:
    case Type::int32:
    case Type::uint32:
      return 255.0;
    case Type::int16:
    case Type::uint16:
      return 65535.0;
    default:
      return 1.0;
  }
}

// What a property means to us.
enum class Role { none, x, y, z, red, green, blue, indices, first, second };

struct Property {
  Type type = Type::float32;
  bool list = false;
  Type count_type = Type::uint8;
  Role role = Role::none;
};

struct Element {
  std::string name;
  uint64_t count = 0;
  std::vector<Property> properties;
};

Role role_of(std::string_view element, std::string_view name, bool list) {
  if (list) {
    return (element == "face" || element == "tristrips") &&
                   (name == "vertex_indices" || name == "vertex_index")
               ? Role::indices
               : Role::none;
  }
  if (element == "vertex") {
    if (name == "x") return Role::x;
    if (name == "y") return Role::y;
    if (name == "z") return Role::z;
  }
  if (element == "edge") {
    if (name == "vertex1") return Role::first;
    if (name == "vertex2") return Role::second;
  }
  if (element == "vertex" || element == "face") {
    if (name == "red" || name == "diffuse_red" || name == "r") return Role::red;
    if (name == "green" || name == "diffuse_green" || name == "g") return Role::green;
    if (name == "blue" || name == "diffuse_blue" || name == "b") return Role::blue;
  }
  return Role::none;
}

enum class Format { ascii, little, big };

// The body's numbers one after another, in the file's format.
class Body {
 public:
  Body(std::string_view bytes, Format format)
      : bytes_(bytes), format_(format), words_(bytes, '\0') {}

  // The next number, or nothing at the end or on a word that is none.
  std::optional<double> next(Type type) {
    if (format_ == Format::ascii) return next_word();
    const std::size_t size = size_of(type);
    if (bytes_.size() - at_ < size) return std::nullopt;
    unsigned char raw[8];
    std::memcpy(raw, bytes_.data() + at_, size);
    at_ += size;
    if ((format_ == Format::big) == (std::endian::native == std::endian::little)) {
      for (std::size_t i = 0; i < size / 2; ++i) std::swap(raw[i], raw[size - 1 - i]);
    }
    switch (type) {
      case Type::int8:
        return static_cast<int8_t>(raw[0]);
      case Type::uint8:
        return raw[0];
      case Type::int16:
        return read_as<int16_t>(raw);
      case Type::uint16:
        return read_as<uint16_t>(raw);
      case Type::int32:
        return read_as<int32_t>(raw);
      case Type::uint32:
        return read_as<uint32_t>(raw);
      case Type::float32:
        return read_as<float>(raw);
      case Type::float64:
        return read_as<double>(raw);
    }
    return std::nullopt;
  }
  // The word a text body could not read, for the message.
  std::string_view last_word() const { return word_; }

 private:
  template <typename T>
  static double read_as(const unsigned char* raw) {
    T value;
    std::memcpy(&value, raw, sizeof value);
    return static_cast<double>(value);
  }

  std::optional<double> next_word() {
    word_ = words_.next();
    return real_number(word_);
  }

  std::string_view bytes_;
  Format format_;
  std::size_t at_ = 0;
  Words words_;  // of a text body
  std::string_view word_;
};

class PlyReader {
 public:
  explicit PlyReader(std::string_view bytes) : bytes_(bytes) {}

  ReadDraft read() {
    ReadDraft out;
    out.problem = read_header();
    if (out.problem.empty()) out.problem = counts_problem();
    if (out.problem.empty()) out.problem = read_body(out.mesh);
    if (!out.problem.empty()) out.mesh = Mesh{};
    return out;
  }

 private:
  std::string read_header() {
    std::size_t at = 0;
    bool first = true;
    for (;;) {
      if (at >= bytes_.size()) return "has a header without end_header";
      std::size_t end = bytes_.find('\n', at);
      if (end == std::string_view::npos) end = bytes_.size();
      std::string_view line = bytes_.substr(at, end - at);
      at = end + 1;
      if (line.ends_with('\r')) line.remove_suffix(1);
      std::vector<std::string_view> words;
      for (std::string_view w = take_word(line); !w.empty(); w = take_word(line))
        words.push_back(w);
      if (first) {
        if (words.empty() || words[0] != "ply") return "does not start with \"ply\"";
        first = false;
        continue;
      }
      if (words.empty() || words[0] == "comment" || words[0] == "obj_info") continue;
      if (words[0] == "end_header") break;
      if (words[0] == "format" && words.size() >= 2) {
        if (words[1] == "ascii") {
          format_ = Format::ascii;
        } else if (words[1] == "binary_little_endian") {
          format_ = Format::little;
        } else if (words[1] == "binary_big_endian") {
          format_ = Format::big;
        } else {
          return "has the format \"" + std::string(words[1]) + "\", which PLY does not have";
        }
      } else if (words[0] == "element" && words.size() >= 3) {
        Element e;
        e.name = words[1];
        const auto count = whole_number(words[2]);
        if (!count) return "has an element \"" + e.name + "\" whose count is no number";
        e.count = *count;
        elements_.push_back(e);
      } else if (words[0] == "property" && !elements_.empty()) {
        Element& e = elements_.back();
        Property p;
        p.list = words.size() >= 5 && words[1] == "list";
        const std::size_t type_at = p.list ? 3 : 1;
        if (words.size() < type_at + 2) return "has a property without a type and a name";
        const auto type = type_named(words[type_at]);
        const auto count_type = p.list ? type_named(words[2]) : type;
        if (!type || !count_type) {
          return "has a property of the type \"" +
                 std::string(words[p.list && !count_type ? 2 : type_at]) +
                 "\", which PLY does not have";
        }
        p.type = *type;
        p.count_type = *count_type;
        p.role = role_of(e.name, words[type_at + 1], p.list);
        e.properties.push_back(p);
      }
    }
    body_ = at;
    return "";
  }

  // The elements, each at least its properties' size in binary (a list its count) and two bytes a
  // property in text, against the bytes after the header.
  std::string counts_problem() const {
    const uint64_t left = bytes_.size() - std::min(body_, bytes_.size());
    uint64_t total = 0;
    std::string what;
    for (const Element& e : elements_) {
      if (e.count == 0) continue;
      uint64_t bytes = 0;
      for (const Property& p : e.properties) {
        bytes += format_ == Format::ascii ? 2 : size_of(p.list ? p.count_type : p.type);
      }
      const uint64_t needed = bytes_for(e.count, std::max<uint64_t>(1, bytes));
      const std::string named = elements_text(e);
      if (needed > left) return declares_problem(named, bytes_.size());
      total = std::min(total + needed, kManyBytes);
      what += (what.empty() ? "" : " and ") + named;
    }
    if (total > left) return declares_problem(what, bytes_.size());
    return "";
  }

  static std::string elements_text(const Element& e) {
    if (e.name == "vertex") return counted_text(e.count, "vertex", "vertices");
    if (e.name == "face") return counted_text(e.count, "face", "faces");
    return counted_text(e.count, "'" + e.name + "' element", "'" + e.name + "' elements");
  }

  std::string read_body(Mesh& mesh) {
    Body body(bytes_.substr(std::min(body_, bytes_.size())), format_);
    MeshBuilder build(mesh);
    std::vector<uint32_t> corners;
    std::vector<double> list;
    for (const Element& e : elements_) {
      const bool is_vertex = e.name == "vertex";
      const std::size_t room = bytes_.size() / 2 + 1;  // no count the file cannot hold is reserved
      if (is_vertex) mesh.points.reserve(std::min<uint64_t>(e.count, room));
      for (uint64_t k = 0; k < e.count; ++k) {
        double xyz[3] = {0, 0, 0};
        double rgb[3] = {0, 0, 0};
        double scale = 1.0;
        bool coloured = false;
        uint32_t ends[2] = {0, 0};
        int ends_read = 0;
        corners.clear();
        for (const Property& p : e.properties) {
          if (p.list) {
            const auto n = body.next(p.count_type);
            if (!n) return cut_short(body, e, k);
            if (!(*n >= 0 && *n <= static_cast<double>(bytes_.size())) || *n != std::floor(*n)) {
              return "has a list of " + shown_number(*n) + " numbers in its " + e.name + " element";
            }
            list.clear();
            for (uint64_t i = 0; i < static_cast<uint64_t>(*n); ++i) {
              const auto v = body.next(p.type);
              if (!v) return cut_short(body, e, k);
              list.push_back(*v);
            }
            if (p.role == Role::indices) {
              if (std::string problem = take_indices(list, mesh, e.name == "tristrips", corners);
                  !problem.empty()) {
                return problem;
              }
            }
            continue;
          }
          const auto v = body.next(p.type);
          if (!v) return cut_short(body, e, k);
          switch (p.role) {
            case Role::x:
            case Role::y:
            case Role::z:
              xyz[static_cast<int>(p.role) - static_cast<int>(Role::x)] = *v;
              break;
            case Role::red:
            case Role::green:
            case Role::blue:
              rgb[static_cast<int>(p.role) - static_cast<int>(Role::red)] = *v;
              scale = full_scale(p.type);
              coloured = true;
              break;
            case Role::first:
            case Role::second:
              if (*v < 0 || *v >= static_cast<double>(mesh.points.size())) {
                return "has an edge with a point it does not have";
              }
              ends[p.role == Role::second] = static_cast<uint32_t>(*v);
              ends_read |= p.role == Role::second ? 2 : 1;
              break;
            default:
              break;
          }
        }
        const std::optional<Rgb> colour =
            coloured ? std::optional<Rgb>(Rgb{rgb[0] / scale, rgb[1] / scale, rgb[2] / scale})
                     : std::nullopt;
        if (is_vertex) {
          if (Result<void> added = build.add_point(xyz[0], xyz[1], xyz[2], colour); !added) {
            return added.problem().sentence;
          }
        } else if (e.name == "edge" && ends_read == 3) {
          mesh.polylines.add(ends, 0);
        } else if (e.name == "face" || e.name == "tristrips") {
          add_faces(corners, colour, e.name == "tristrips", build);
        }
      }
    }
    return "";
  }

  std::string cut_short(const Body& body, const Element& e, uint64_t k) const {
    if (format_ == Format::ascii && !body.last_word().empty()) {
      return "has \"" + std::string(body.last_word()) + "\" where a number should be";
    }
    const std::string many = e.name == "vertex" ? "vertices"
                             : e.name == "face" ? "faces"
                                                : "'" + e.name + "' elements";
    return "ends after " + std::to_string(k) + " of its " + std::to_string(e.count) + " " + many;
  }

  // The corners of a face, or of a strip (where -1 starts a new one).
  static std::string take_indices(const std::vector<double>& list, const Mesh& mesh, bool strip,
                                  std::vector<uint32_t>& corners) {
    for (const double v : list) {
      if (strip && v == -1) {
        corners.push_back(UINT32_MAX);
        continue;
      }
      if (!(v >= 0 && v < static_cast<double>(mesh.points.size()))) {
        return "has a face with a point it does not have";
      }
      corners.push_back(static_cast<uint32_t>(v));
    }
    return "";
  }

  // A face, or a strip's triangles.
  static void add_faces(const std::vector<uint32_t>& corners, const std::optional<Rgb>& own,
                        bool strip, MeshBuilder& build) {
    if (!strip) {
      build.add_face(corners, own);
      return;
    }
    // A strip's triangles, every second one turned so that all wind alike.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= corners.size(); ++i) {
      if (i < corners.size() && corners[i] != UINT32_MAX) continue;
      for (std::size_t t = start; t + 2 < i; ++t) {
        const bool odd = (t - start) % 2 == 1;
        const uint32_t triangle[3] = {corners[t], corners[odd ? t + 2 : t + 1],
                                      corners[odd ? t + 1 : t + 2]};
        build.add_face(triangle, own);
      }
      start = i + 1;
    }
  }

  std::string_view bytes_;
  Format format_ = Format::ascii;
  std::vector<Element> elements_;
  std::size_t body_ = 0;
};

}  // namespace

Result<MeshRead> read_ply_bytes(std::string_view bytes) {
  return PlyReader(bytes).read().result();
}

Result<MeshRead> read_ply_file(const std::string& path) {
  return read_whole_file(path, read_ply_bytes);
}

}  // namespace zel::import
