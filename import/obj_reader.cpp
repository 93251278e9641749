#include "import/obj_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "import/colours.h"
#include "import/mesh_builder.h"
#include "import/mesh_folder.h"
#include "import/result.h"
#include "import/weld.h"
#include "import/whole_file.h"
#include "import/words.h"

namespace zel::import {

namespace {

// The import library's least OBJ file: smaller ones it refuses, and so do we, in its words.
constexpr std::size_t kLeastFile = 16;
constexpr std::size_t kReadBlock = std::size_t{1} << 20;
constexpr uint32_t kNoIndex = UINT32_MAX;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && Words::is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && Words::is_space(text.back())) text.remove_suffix(1);
  return text;
}

// A coordinate as the import library reads it, so that a model file stays as it was made: the
// whole part and the first 15 decimals each rounded to a 32-bit real and added, then scaled by a
// 32-bit power of ten. That can be a unit in the last place from the nearest 32-bit real (1.98749
// is 1.9874899), which is what the models made from OBJ files have always had. What follows the
// number in its word is left, as the library leaves it ("3.1+e2" is 3.1).
struct Real {
  float value = 0.0f;
  bool too_large = false;  // a decimal beyond the 32-bit range, not a word for infinity
};

// A decimal rounded once to the nearest 32-bit real; what follows the number is left.
std::optional<Real> long_real_of(std::string_view word) {
  if (word.starts_with('+')) word.remove_prefix(1);
  float value = 0.0f;
  const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error == std::errc::result_out_of_range) return Real{INFINITY, true};
  if (error != std::errc()) return std::nullopt;
  return Real{value, false};
}

std::optional<Real> real_of(std::string_view word) {
  static constexpr double kTenths[] = {0.0,  1e-1, 1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                       1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
  constexpr std::size_t kMostDecimals = 15;
  std::size_t at = 0;
  const auto more = [&] { return at < word.size(); };
  const auto digit = [&] { return more() && word[at] >= '0' && word[at] <= '9'; };
  const bool negative = more() && word[at] == '-';
  if (more() && (word[at] == '-' || word[at] == '+')) ++at;
  const std::string_view rest = word.substr(at);
  const auto named = [&](std::string_view name) {
    if (rest.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if ((rest[i] | 0x20) != name[i]) return false;
    }
    return true;
  };
  if (named("nan")) return Real{std::numeric_limits<float>::quiet_NaN(), false};
  if (named("inf")) return Real{negative ? -INFINITY : INFINITY, false};
  const bool point_first = more() && (word[at] == '.' || word[at] == ',') && at + 1 < word.size() &&
                           word[at + 1] >= '0' && word[at + 1] <= '9';
  if (!digit() && !point_first) return std::nullopt;
  float f = 0.0f;
  if (!point_first) {
    uint64_t whole = 0;
    for (; digit(); ++at) {
      const auto d = static_cast<uint64_t>(word[at] - '0');
      // Past 2^64 the library's whole part wraps round, or is 0; such a one is read exactly.
      if (whole > (UINT64_MAX - d) / 10) return long_real_of(word);
      whole = whole * 10 + d;
    }
    f = static_cast<float>(whole);
  }
  if (more() && (word[at] == '.' || word[at] == ',') && at + 1 < word.size() &&
      word[at + 1] >= '0' && word[at + 1] <= '9') {
    ++at;
    uint64_t decimals = 0;
    std::size_t count = 0;
    for (; digit(); ++at) {
      if (count < kMostDecimals) {
        decimals = decimals * 10 + static_cast<uint64_t>(word[at] - '0');
        ++count;
      }
    }
    f += static_cast<float>(static_cast<double>(decimals) * kTenths[count]);
  } else if (more() && word[at] == '.') {
    ++at;
  }
  if (more() && (word[at] == 'e' || word[at] == 'E')) {
    ++at;
    const bool down = more() && word[at] == '-';
    if (more() && (word[at] == '-' || word[at] == '+')) ++at;
    if (!digit()) return std::nullopt;
    uint64_t exponent = 0;
    for (; digit(); ++at) exponent = std::min<uint64_t>(exponent * 10 + (word[at] - '0'), 100000);
    const float power = static_cast<float>(exponent);
    f *= std::pow(10.0f, down ? -power : power);
  }
  if (negative) f = -f;
  return Real{f, !std::isfinite(f)};
}

struct Run {
  uint32_t object = 0;
  std::size_t polygons = 0;  // the first polygon and polyline of the run
  std::size_t polylines = 0;
};

class ObjReader {
 public:
  ObjReader(const std::string& path, std::size_t size)
      : path_(path), folder_(path), numbering_(std::min<std::size_t>(size / 64, 1 << 20)) {
    mesh_.materials.push_back(Material{});  // material 0: before any usemtl, no colour
  }

  // One line of the file, without its end; false once the file is refused.
  bool take_line(std::string_view line) {
    ++line_number_;
    if (line.ends_with('\\')) {
      line.remove_suffix(1);
      joined_.append(line).push_back(' ');
      return true;
    }
    if (!joined_.empty()) {
      if (line.empty()) return true;
      joined_.append(line);
      const std::string whole = std::move(joined_);
      joined_.clear();
      return read_line(whole);
    }
    return read_line(line);
  }

  Result<MeshRead> finish();

 private:
  bool refuse(std::string sentence) {
    if (!problem_) problem_ = Problem{std::move(sentence)};
    return false;
  }
  std::string at_line() const { return " (line " + std::to_string(line_number_) + ")"; }

  bool read_line(std::string_view line) {
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    std::string_view rest = line;
    const std::string_view keyword = take_word(rest);
    if (keyword.empty()) return true;
    if (keyword == "v") return read_point(rest);
    if (keyword == "f") return read_list(rest, false);
    if (keyword == "l") return read_list(rest, true);
    if (keyword == "usemtl") return use_material(trimmed(rest));
    if (keyword == "mtllib") return read_material_file(std::string(trimmed(rest)));
    if (keyword == "g") {
      const std::string name(trimmed(rest));
      if (!name.empty() && name != group_) {
        group_ = name;
        new_object(name);
      }
      return true;
    }
    if (keyword == "o") {
      const std::string name(take_word(rest));
      if (name.empty()) return true;
      // An object named again takes the faces that follow, as the library has it: they stay in
      // the current group of faces until a new one starts, which is then the object's.
      const auto at = objects_.find(name);
      const bool made = at == objects_.end();
      if (made) {
        new_object(name);
      } else {
        object_ = at->second;
      }
      return true;
    }
    return true;  // vn, vt, p, s, and what else the file may hold
  }

  // A new object of that name, as "g" (every time its name changes) and "o" make them.
  void new_object(const std::string& name) {
    object_ = object_count_++;
    objects_.try_emplace(name, object_);
    new_run();
  }
  void new_run() {
    if (!runs_.empty() && runs_.back().polygons == mesh_.polygons.size() &&
        runs_.back().polylines == mesh_.polylines.size()) {
      runs_.back().object = object_;
      return;
    }
    runs_.push_back({object_, mesh_.polygons.size(), mesh_.polylines.size()});
  }

  bool read_point(std::string_view rest) {
    float c[7];
    std::string_view words[7];
    bool too_large = false;
    int n = 0;
    for (std::string_view w = take_word(rest); !w.empty(); w = take_word(rest)) {
      if (n == 7) return refuse("has a point of more than 7 numbers" + at_line());
      const auto real = real_of(w);
      if (!real) {
        return refuse("has \"" + std::string(w) + "\" where a number should be" + at_line());
      }
      too_large = too_large || (real->too_large && n < 3);
      words[n] = w;
      c[n++] = real->value;
    }
    if (too_large) {
      // The decimals as they are, to say how large.
      double wide[3];
      for (int k = 0; k < 3; ++k) wide[k] = std::strtod(std::string(words[k]).c_str(), nullptr);
      return refuse(point_refusal(wide[0], wide[1], wide[2]).value_or("has a point too large"));
    }
    if (n < 3 || n == 5) {
      return refuse("has a point of " + std::to_string(n) + " numbers" + at_line());
    }
    if (auto refusal = point_refusal(c[0], c[1], c[2])) return refuse(std::move(*refusal));
    Point p{c[0], c[1], c[2]};
    if (n == 4) {
      if (c[3] == 0.0f) return refuse("has a point whose weight w is 0" + at_line());
      p = {c[0] / c[3], c[1] / c[3], c[2] / c[3]};
    }
    if (welded_.size() >= kNoIndex - 1) return refuse("has more than 4294967294 points");
    // -0 and +0 are one position, and the model file writes the one the library gives, +0.
    welded_.push_back(numbering_.number({p.x + 0.0f, p.y + 0.0f, p.z + 0.0f}));
    if (n >= 6) {
      colours_.resize(welded_.size() - 1);
      colours_.push_back({c[3], c[4], c[5]});
    } else if (!colours_.empty()) {
      colours_.emplace_back();
    }
    return true;
  }

  // A face's or polyline's corners: "7", "7/2", "7/2/5" or "7//5", the point first.
  bool read_list(std::string_view rest, bool polyline) {
    corners_.clear();
    for (std::string_view w = take_word(rest); !w.empty(); w = take_word(rest)) {
      const std::string_view point = w.substr(0, w.find('/'));
      const bool negative = point.starts_with('-');
      const std::string_view digits = point.substr(negative || point.starts_with('+') ? 1 : 0);
      uint64_t value = 0;
      const auto [stop, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (digits.empty() || stop != digits.data() + digits.size() ||
          (error != std::errc() && error != std::errc::result_out_of_range) ||
          (error == std::errc() && value == 0)) {
        return refuse("cannot be read as OBJ: invalid face index");
      }
      const uint64_t count = welded_.size();
      uint32_t index = kNoIndex;
      if (error == std::errc() && !negative && value - 1 < kNoIndex) {
        index = static_cast<uint32_t>(value - 1);
      } else if (error == std::errc() && negative && value <= count) {
        index = static_cast<uint32_t>(count - value);
      }
      corners_.push_back(index);
    }
    if (corners_.empty()) return true;  // an empty face is passed over, as the library does
    if (runs_.empty()) new_object("defaultobject");
    if (polyline) {
      for (std::size_t k = 0; k + 1 < corners_.size(); ++k) {
        mesh_.polylines.add({corners_.data() + k, 2}, material_);
      }
    } else if (corners_.size() >= 3) {
      mesh_.polygons.add(corners_, material_);
    } else if (corners_.size() == 2) {
      mesh_.polylines.add(corners_, material_);
    }
    return true;
  }

  bool use_material(std::string_view name) {
    if (name.empty()) return true;
    const auto [at, made] =
        material_numbers_.try_emplace(std::string(name), static_cast<uint32_t>(names_.size() + 1));
    if (made) names_.emplace_back(name);
    if (at->second == material_) return true;
    material_ = at->second;
    new_run();
    return true;
  }

  // The file's materials, or the library's second try, the mesh's name with ".mtl".
  bool read_material_file(const std::string& reference) {
    if (reference.empty()) return true;
    if (open_material(folder_.name_of(reference))) return true;
    if (path_.size() >= 3) open_material(path_.substr(0, path_.size() - 3) + "mtl");
    return true;
  }

  bool open_material(const std::string& name) {
    auto opened = folder_.open(name);
    if (auto* refusal = std::get_if<RefusedFile>(&opened)) {
      const bool known = std::any_of(refused_.begin(), refused_.end(), [&](const RefusedFile& r) {
        return r.reference == refusal->reference;
      });
      if (!known) refused_.push_back(*refusal);
      return false;
    }
    ++material_files_;
    const OpenFile& file = std::get<OpenFile>(opened);
    std::string text;
    char block[65536];
    for (;;) {
      const ssize_t n = ::read(file.fd(), block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(block, static_cast<std::size_t>(n));
    }
    read_materials(text);
    return true;
  }

  void read_materials(std::string_view text) {
    std::string current;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find_first_of("\r\n", at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(at, end - at);
      at = end + 1;
      if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
      }
      std::string_view rest = line;
      const std::string_view keyword = take_word(rest);
      if (keyword == "newmtl") {
        current = trimmed(rest);
        // The library's colour of a material without Kd.
        if (!current.empty()) diffuse_[current] = Rgb{0.6f, 0.6f, 0.6f};
      } else if (keyword == "Kd" && !current.empty()) {
        float rgb[3];
        int n = 0;
        for (std::string_view w = take_word(rest); !w.empty() && n < 3; w = take_word(rest)) {
          const auto real = real_of(w);
          if (!real || real->too_large) break;
          rgb[n++] = real->value;
        }
        // "Kd r" is a grey, as the format has it.
        if (n == 1) diffuse_[current] = Rgb{rgb[0], rgb[0], rgb[0]};
        if (n == 3) diffuse_[current] = Rgb{rgb[0], rgb[1], rgb[2]};
      }
    }
  }

  void order_as_the_library_does();
  void colour_from_points();

  const std::string path_;
  MeshFolder folder_;
  std::size_t line_number_ = 0;
  std::string joined_;  // a line continued with '\' at its end
  std::optional<Problem> problem_;

  PointNumbering numbering_;
  std::vector<uint32_t> welded_;  // the position's number of each "v", in the file's order
  std::vector<Rgb> colours_;      // each "v"'s colour, once one has one
  std::vector<uint32_t> corners_;
  Mesh mesh_;

  uint32_t material_ = 0;
  std::vector<std::string> names_;  // material k + 1 is names_[k]
  std::unordered_map<std::string, uint32_t> material_numbers_;
  std::unordered_map<std::string, Rgb> diffuse_;
  int material_files_ = 0;
  std::vector<RefusedFile> refused_;

  std::string group_;
  std::map<std::string, uint32_t> objects_;
  uint32_t object_ = 0;
  uint32_t object_count_ = 0;
  std::vector<Run> runs_;
};

// The library gives the faces object by object, each object's in the order they came; only an
// object named again ("o") changes that order, which then moves its later faces up to its own.
void ObjReader::order_as_the_library_does() {
  if (std::is_sorted(runs_.begin(), runs_.end(),
                     [](const Run& a, const Run& b) { return a.object < b.object; })) {
    return;
  }
  std::vector<std::size_t> order(runs_.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return runs_[a].object < runs_[b].object; });
  const auto reorder = [&](IndexLists& lists, std::size_t Run::*first) {
    IndexLists out;
    out.indices.reserve(lists.indices.size());
    for (const std::size_t k : order) {
      const std::size_t end = k + 1 < runs_.size() ? runs_[k + 1].*first : lists.size();
      for (std::size_t i = runs_[k].*first; i < end; ++i) out.add(lists[i], lists.materials[i]);
    }
    lists = std::move(out);
  };
  reorder(mesh_.polygons, &Run::polygons);
  reorder(mesh_.polylines, &Run::polylines);
}

// As the library reads a file with colours at its points: every face takes the mean of its
// corners' colours (black for a point without one) times its material's diffuse colour.
void ObjReader::colour_from_points() {
  colours_.resize(welded_.size());
  ColourMaterials made(mesh_.materials);
  for (IndexLists* lists : {&mesh_.polygons, &mesh_.polylines}) {
    for (std::size_t k = 0; k < lists->size(); ++k) {
      Rgb sum;
      for (const uint32_t corner : (*lists)[k]) {
        sum.r += colours_[corner].r;
        sum.g += colours_[corner].g;
        sum.b += colours_[corner].b;
      }
      const double n = static_cast<double>((*lists)[k].size());
      Rgb colour{sum.r / n, sum.g / n, sum.b / n};
      if (const auto& diffuse = mesh_.materials[lists->materials[k]].diffuse) {
        colour = {colour.r * diffuse->r, colour.g * diffuse->g, colour.b * diffuse->b};
      }
      lists->materials[k] = made.material_of(colour);
    }
  }
}

Result<MeshRead> ObjReader::finish() {
  if (!joined_.empty()) {
    const std::string last = std::move(joined_);
    joined_.clear();
    read_line(last);
  }
  if (problem_) return *problem_;
  for (const IndexLists* lists : {&mesh_.polygons, &mesh_.polylines}) {
    for (const uint32_t index : lists->indices) {
      if (index >= welded_.size())
        return Problem{"cannot be read as OBJ: vertex index out of range"};
    }
  }
  for (const std::string& name : names_) {
    const auto defined = diffuse_.find(name);
    mesh_.materials.push_back(defined == diffuse_.end() ? Material{} : Material{defined->second});
  }
  order_as_the_library_does();
  if (!colours_.empty()) colour_from_points();
  for (IndexLists* lists : {&mesh_.polygons, &mesh_.polylines}) {
    for (uint32_t& index : lists->indices) index = welded_[index];
  }
  std::vector<uint32_t>().swap(welded_);
  std::vector<Rgb>().swap(colours_);
  mesh_.points = numbering_.take_points();
  MeshRead out{std::move(mesh_), {}};
  if (material_files_ == 0 && !refused_.empty())
    out.notes.push_back(material_note(refused_.front()));
  return out;
}

// Lines end at a line feed, a carriage return, a form feed or a zero byte, as the library ends
// them; the reader sees each without its end, and empty ones too.
template <typename Take>
bool split_lines(std::string_view text, std::string& pending, Take take) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r' && c != '\f' && c != '\0') continue;
    bool going = true;
    if (!pending.empty()) {
      pending.append(text.substr(start, i - start));
      going = take(std::string_view(pending));
      pending.clear();
    } else {
      going = take(text.substr(start, i - start));
    }
    if (!going) return false;
    start = i + 1;
  }
  pending.append(text.substr(start));
  return true;
}

// UTF-16 text (with its byte-order mark) as UTF-8, as the library turns it before reading.
std::string utf8_of_utf16(std::string_view bytes) {
  const bool big = static_cast<unsigned char>(bytes[0]) == 0xFE;
  std::string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned hi = static_cast<unsigned char>(bytes[big ? i : i + 1]);
    const unsigned lo = static_cast<unsigned char>(bytes[big ? i + 1 : i]);
    const unsigned unit = hi << 8 | lo;
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      out.push_back(static_cast<char>(0xC0 | unit >> 6));
      out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else if (unit >= 0xD800 && unit < 0xE000) {
      out.push_back('?');
    } else {
      out.push_back(static_cast<char>(0xE0 | unit >> 12));
      out.push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  return out;
}

bool is_utf16(std::string_view head) {
  return head.size() >= 2 && ((static_cast<unsigned char>(head[0]) == 0xFE &&
                               static_cast<unsigned char>(head[1]) == 0xFF) ||
                              (static_cast<unsigned char>(head[0]) == 0xFF &&
                               static_cast<unsigned char>(head[1]) == 0xFE));
}

std::string_view without_utf8_mark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

Result<MeshRead> read_text(std::string_view text, const std::string& path) {
  if (text.size() < kLeastFile) return Problem{"is too small to be an OBJ file"};
  std::string converted;
  if (is_utf16(text)) {
    converted = utf8_of_utf16(text);
    text = converted;
  }
  ObjReader reader(path, text.size());
  std::string pending;
  const auto take = [&reader](std::string_view line) { return reader.take_line(line); };
  if (split_lines(without_utf8_mark(text), pending, take) && !pending.empty()) take(pending);
  return reader.finish();
}

}  // namespace

Result<MeshRead> read_obj_text(std::string_view text, const std::string& path) {
  return read_text(text, path);
}

Result<MeshRead> read_obj_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return Problem{std::strerror(errno)};
  }
  const OpenFile file(fd, 0);
  std::vector<char> block(kReadBlock);
  std::size_t got = 0;
  const auto fill = [&]() -> std::optional<std::size_t> {
    got = 0;
    while (got < block.size()) {
      const ssize_t n = ::read(fd, block.data() + got, block.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  };
  if (!fill()) {
    return Problem{std::strerror(errno)};
  }
  const std::string_view first(block.data(), got);
  // A whole file in the first block, or one that needs turning first, is read from memory.
  if (got < block.size() || is_utf16(first)) {
    if (got < block.size()) return read_text(first, path);
    WholeFile whole = whole_file(path);
    if (!whole.problem.empty()) return Problem{whole.problem};
    return read_text(whole.text, path);
  }
  struct stat info {};
  ObjReader reader(path, ::fstat(fd, &info) == 0 ? static_cast<std::size_t>(info.st_size) : got);
  std::string pending;
  const auto take = [&reader](std::string_view line) { return reader.take_line(line); };
  bool going = split_lines(without_utf8_mark(first), pending, take);
  while (going) {
    const auto n = fill();
    if (!n) {
      return Problem{std::strerror(errno)};
    }
    if (*n == 0) break;
    going = split_lines({block.data(), *n}, pending, take);
  }
  if (going && !pending.empty()) take(pending);
  return reader.finish();
}

}  // namespace zel::import
