#include "import/guards.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace zel::import {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

constexpr uint64_t kMany = UINT64_MAX / 1024;

// The decimal digits a word starts with, as a count; the rest of the word is left, as the import
// library's readers leave it. A count past kMany stays there, which no file can hold.
bool parse_count(std::string_view word, uint64_t& value) {
  if (word.empty() || word[0] < '0' || word[0] > '9') return false;
  value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') break;
    value = value > kMany / 10 ? kMany : value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

uint64_t times(uint64_t count, uint64_t size) {
  return size != 0 && count > kMany / size ? kMany : count * size;
}

// Words of a text header, with comments from '#' to the line's end left out.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  std::string_view next() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++at_;
      } else {
        break;
      }
    }
    const std::size_t start = at_;
    while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) &&
           text_[at_] != '#') {
      ++at_;
    }
    return text_.substr(start, at_ - start);
  }
  std::size_t offset() const { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::string declares(const std::string& what, uint64_t file_size) {
  return "declares " + what + " in " + std::to_string(file_size) + " bytes";
}

// "1 point", "3 points": the noun as one and as many.
std::string count_text(uint64_t count, std::string_view one, std::string_view many) {
  return (count >= kMany ? std::string("more than 10^16") : std::to_string(count)) + " " +
         std::string(count == 1 ? one : many);
}

// "OFF" with any of its prefixes (ST, C, N, 4, n), then the counts of points, faces and edges.
// Each point takes at least 6 bytes ("\n0 0 0"), each face at least 4 ("\n1 0").
std::string off_problem(std::string_view text, uint64_t file_size) {
  Words words(text);
  // The library takes a first word that holds OFF, whatever stands round it.
  const std::string_view tag = words.next();
  const std::size_t off = lower(tag).find("off");
  if (off == std::string::npos) return "";
  // A lower-case n (not N, which means normals) puts the dimension first.
  if (tag.substr(0, off).find('n') != std::string_view::npos) words.next();
  uint64_t points = 0, faces = 0;
  if (!parse_count(words.next(), points)) return "";
  if (!parse_count(words.next(), faces)) faces = 0;
  const uint64_t left = file_size - std::min<uint64_t>(file_size, words.offset());
  if (times(points, 6) > left) return declares(count_text(points, "point", "points"), file_size);
  if (times(points, 6) + times(faces, 4) > left) {
    return declares(
        count_text(points, "point", "points") + " and " + count_text(faces, "face", "faces"),
        file_size);
  }
  return "";
}

uint64_t binary_size(std::string_view type) {
  static constexpr std::pair<std::string_view, uint64_t> kSizes[] = {
      {"char", 1},  {"uchar", 1},   {"int8", 1},   {"uint8", 1},   {"short", 2}, {"ushort", 2},
      {"int16", 2}, {"uint16", 2},  {"int", 4},    {"uint", 4},    {"int32", 4}, {"uint32", 4},
      {"float", 4}, {"float32", 4}, {"double", 8}, {"float64", 8},
  };
  for (const auto& [name, size] : kSizes) {
    if (type == name) return size;
  }
  return 1;
}

std::string elements_text(uint64_t count, const std::string& name) {
  if (name == "vertex") return count_text(count, "vertex", "vertices");
  if (name == "face") return count_text(count, "face", "faces");
  return count_text(count, "'" + name + "' element", "'" + name + "' elements");
}

// The header's elements, each at least its properties' size in binary (a list its count) and two
// bytes a property in text.
std::string ply_problem(std::span<const unsigned char> head, uint64_t file_size) {
  const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  if (!lower(text.substr(0, 3)).starts_with("ply")) return "";
  struct Element {
    std::string name;
    uint64_t count = 0;
    uint64_t bytes = 0;
  };
  std::vector<Element> elements;
  bool binary = false;
  std::size_t body = std::string_view::npos;
  for (std::size_t at = 0; at < text.size() && body == std::string_view::npos;) {
    std::size_t line_end = text.find('\n', at);
    if (line_end == std::string_view::npos) line_end = text.size();
    Words words(text.substr(at, line_end - at));
    at = line_end + 1;
    const std::string keyword = lower(words.next());
    if (keyword == "end_header") {
      body = std::min(at, text.size());
    } else if (keyword == "format") {
      binary = lower(words.next()).starts_with("binary");
    } else if (keyword == "element") {
      Element e;
      e.name = lower(words.next());
      if (!parse_count(words.next(), e.count)) return "";
      elements.push_back(e);
    } else if (keyword == "property" && !elements.empty()) {
      const std::string type = lower(words.next());
      elements.back().bytes +=
          binary ? binary_size(type == "list" ? lower(words.next()) : type) : 2;
    }
  }
  // The library reads on for ever past a header that never ends.
  if (body == std::string_view::npos) {
    if (file_size > head.size()) {
      return "has a header that does not end within its first " + std::to_string(kHeadBytes) +
             " bytes";
    }
    return "has a header without end_header";
  }
  const uint64_t left = file_size - std::min<uint64_t>(file_size, body);
  uint64_t total = 0;
  std::string what;
  for (const Element& e : elements) {
    if (e.count == 0) continue;
    total += times(e.count, std::max<uint64_t>(1, e.bytes));
    total = std::min(total, kMany);
    what += (what.empty() ? "" : " and ") + elements_text(e.count, e.name);
    if (times(e.count, std::max<uint64_t>(1, e.bytes)) > left) {
      return declares(elements_text(e.count, e.name), file_size);
    }
  }
  if (total > left) return declares(what, file_size);
  return "";
}

// A binary STL file: an 80-byte header, a 32-bit count, 50 bytes a triangle. The library takes
// the file as binary when 84 + 50 * count matches the size in 32-bit arithmetic, so a count that
// wraps round to the size would pass there.
std::string stl_problem(std::span<const unsigned char> head, uint64_t file_size) {
  std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  // A text STL may begin with a byte-order mark and spaces before its "solid".
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  const bool text_like = lower(text.substr(0, 5)) == "solid";
  if (head.size() < 84) {
    if (text_like) return "";
    return "is " + count_text(file_size, "byte", "bytes") +
           " long, too short for a binary STL file (its header and count take 84)";
  }
  uint32_t count = 0;
  std::memcpy(&count, head.data() + 80, sizeof count);  // little-endian, as the machine is
  const uint64_t needed = 84 + uint64_t{50} * count;
  const bool wraps = static_cast<uint32_t>(needed) == static_cast<uint32_t>(file_size);
  if (needed > file_size && (wraps || !text_like)) {
    return declares(count_text(count, "triangle", "triangles"), file_size);
  }
  if (needed < file_size && !text_like) {
    return "is " + count_text(file_size, "byte", "bytes") + " long, but a binary STL file of the " +
           count_text(count, "triangle", "triangles") + " it declares is " + std::to_string(needed);
  }
  return "";
}

// A binary glTF file: "glTF", a 32-bit version, then the 32-bit length of the whole file.
std::string glb_problem(std::span<const unsigned char> head, uint64_t file_size) {
  if (head.size() < 12 || std::memcmp(head.data(), "glTF", 4) != 0) return "";
  uint32_t length = 0;
  std::memcpy(&length, head.data() + 8, sizeof length);
  if (length > file_size) return declares(count_text(length, "byte", "bytes"), file_size);
  return "";
}

}  // namespace

std::string declared_counts_problem(std::string_view extension, std::span<const unsigned char> head,
                                    uint64_t file_size) {
  if (extension.starts_with('.')) extension.remove_prefix(1);
  const std::string ext = lower(extension);
  const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  if (ext == "off") return off_problem(text, file_size);
  if (ext == "ply") return ply_problem(head, file_size);
  if (ext == "stl") return stl_problem(head, file_size);
  if (ext == "glb") return glb_problem(head, file_size);
  return "";
}

}  // namespace zel::import
