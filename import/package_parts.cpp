/*
 * Tells whether a 3MF archive names a model part that it does not hold. The zip's central
 * directory gives the entries, the entry of the relationships is unpacked, the first model
 * relationship in its text gives a target, and that target is looked up among the entries' names.
 * Bytes are had through a ReadAt, so a file and a buffer in memory take the same path. A step that
 * cannot be finished ends the check without a problem; only a target that was read and not found
 * gives one.
 */
#include "import/package_parts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace zel::import {

namespace {

// The zip format's records (PKWARE's APPNOTE): the end of the central directory, its entries, and
// the local header before each entry's data; little-endian throughout.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
// The comment's length is a 16-bit field, so the end record begins at most 22 + 65535 bytes before
// the end.
constexpr std::size_t kLongestComment = 0xffff;
// Bounds that no real package comes near: beyond them the check leaves the archive to the library.
constexpr uint64_t kMostDirectory = 64u << 20;
// Bounds both the packed and the unpacked size of the relationships, in bytes.
constexpr uint64_t kMostRelationships = 1u << 20;

constexpr std::string_view kRelationships = "_rels/.rels";
constexpr std::string_view kModelType =
    "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel";

// Neither this nor u32 checks its range: callers make sure that the bytes are there. The bytes 50
// 4b give 0x4b50.
uint32_t u16(std::span<const unsigned char> b, std::size_t at) {
  return b[at] | b[at + 1] << 8;
}
uint32_t u32(std::span<const unsigned char> b, std::size_t at) {
  return u16(b, at) | u16(b, at + 2) << 16;
}

struct Entry {
  std::string name;  // with '/' between folders
  uint32_t method = 0;
  uint32_t packed = 0;
  uint32_t size = 0;
  uint32_t local = 0;  // where its local header is
};

// The central directory's entries; nothing for what is not a zip archive of 32-bit sizes.
std::optional<std::vector<Entry>> entries_of(const ReadAt& read, uint64_t size) {
  // A smaller size would wrap the unsigned subtractions below.
  if (size < kEndSize) return std::nullopt;
  const uint64_t tail_size = std::min<uint64_t>(size, kEndSize + kLongestComment);
  std::vector<unsigned char> tail(tail_size);
  if (!read(size - tail_size, tail)) return std::nullopt;
  std::optional<std::size_t> end;
  // Goes from the last place where a whole record fits back to 0, so the signature nearest the end
  // wins. A tail of 100 bytes starts with at = 79, and the first place tried is 78.
  for (std::size_t at = tail_size - kEndSize + 1; at-- > 0;) {
    if (u32(tail, at) == kEndSignature) {
      end = at;
      break;
    }
  }
  if (!end) return std::nullopt;
  const uint64_t directory_size = u32(tail, *end + 12);
  const uint64_t directory_at = u32(tail, *end + 16);
  // Both values are 64 bits wide, so their sum cannot wrap; the test comes before the allocation
  // that the size decides.
  if (directory_size > kMostDirectory || directory_at + directory_size > size) return std::nullopt;
  std::vector<unsigned char> directory(directory_size);
  if (!read(directory_at, directory)) return std::nullopt;
  std::vector<Entry> entries;
  // 46 bytes is an entry's fixed part. Another signature or a cut entry ends the list, and the
  // entries before it are kept.
  for (std::size_t at = 0; at + 46 <= directory.size() && u32(directory, at) == kEntrySignature;) {
    const std::size_t name_size = u16(directory, at + 28);
    // Name, extra field and comment follow the fixed part, each with a length of its own: a name
    // of 11 bytes and nothing else puts the next entry 57 bytes on.
    const std::size_t next =
        at + 46 + name_size + u16(directory, at + 30) + u16(directory, at + 32);
    if (next > directory.size()) break;
    Entry e;
    e.method = u16(directory, at + 10);
    e.packed = u32(directory, at + 20);
    e.size = u32(directory, at + 24);
    e.local = u32(directory, at + 42);
    e.name.assign(reinterpret_cast<const char*>(directory.data()) + at + 46, name_size);
    // The relationship's target is turned the same way, so the two can be compared as they are.
    std::replace(e.name.begin(), e.name.end(), '\\', '/');
    entries.push_back(std::move(e));
    at = next;
  }
  return entries;
}

// An entry's bytes, stored or deflated; nothing where they cannot be had within the bounds.
std::optional<std::string> contents_of(const Entry& e, const ReadAt& read, uint64_t size) {
  // These sizes are the archive's own claims, so they are bounded before buffers are made from
  // them.
  if (e.size > kMostRelationships || e.packed > kMostRelationships) return std::nullopt;
  std::vector<unsigned char> local(30);
  if (!read(e.local, local) || u32(local, 0) != kLocalSignature) return std::nullopt;
  // The local header has its own lengths of name and extra field, which may differ from the
  // directory's, so the data's place is worked out from these.
  const uint64_t data_at = uint64_t{e.local} + 30 + u16(local, 26) + u16(local, 28);
  if (data_at + e.packed > size) return std::nullopt;
  std::vector<unsigned char> packed(e.packed);
  if (!read(data_at, packed)) return std::nullopt;
  if (e.method == 0) return std::string(packed.begin(), packed.end());
  if (e.method != 8) return std::nullopt;
  std::string out(e.size, '\0');
  z_stream z{};
  // Negative window bits tell zlib to expect bare deflate data, without the zlib header that zip
  // entries do not have.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
  z.next_in = packed.data();
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Input and output are given whole, so one call has to reach the stream's end. Data that unpacks
  // to more than the declared size gives another status and counts as unreadable.
  const int status = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (status != Z_STREAM_END) return std::nullopt;
  out.resize(z.total_out);
  return out;
}

// The value of attribute name in an element's text, "" without one.
std::string attribute(std::string_view element, std::string_view name) {
  // The name may turn up inside another word, so the search goes on until it stands alone before
  // an equals sign: in TargetMode="Internal" Target="/a" the first hit is followed by M and passed
  // over.
  for (std::size_t at = element.find(name); at != std::string_view::npos;
       at = element.find(name, at + 1)) {
    const bool starts_word = at > 0 && std::isspace(static_cast<unsigned char>(element[at - 1]));
    std::size_t i = at + name.size();
    while (i < element.size() && std::isspace(static_cast<unsigned char>(element[i]))) ++i;
    if (!starts_word || i >= element.size() || element[i] != '=') continue;
    ++i;
    while (i < element.size() && std::isspace(static_cast<unsigned char>(element[i]))) ++i;
    if (i >= element.size() || (element[i] != '"' && element[i] != '\'')) continue;
    const std::size_t close = element.find(element[i], i + 1);
    if (close == std::string_view::npos) return "";
    return std::string(element.substr(i + 1, close - i - 1));
  }
  return "";
}

// The target of the first relationship of the model's type, as the library takes it: without
// its leading slashes.
std::string model_target(std::string_view relationships) {
  for (std::size_t at = relationships.find("<Relationship"); at != std::string_view::npos;
       at = relationships.find("<Relationship", at + 1)) {
    const std::size_t end = relationships.find('>', at);
    // Without a closing bracket the length is huge, and substr cuts it to the rest of the text.
    const std::string_view element = relationships.substr(at, end - at);
    // The search also hits the enclosing Relationships tag, which is passed over here for want of
    // the model's type.
    if (attribute(element, "Type") != kModelType) continue;
    std::string target = attribute(element, "Target");
    std::replace(target.begin(), target.end(), '\\', '/');
    // Two slashes at most are taken off: "//3D/a.model" becomes "3D/a.model", while a third would
    // stay.
    for (int k = 0; k < 2 && target.starts_with('/'); ++k) target.erase(0, 1);
    return target;
  }
  return "";
}

}  // namespace

Result<void> check_package_parts(const ReadAt& read, uint64_t size) {
  const auto entries = entries_of(read, size);
  if (!entries) return {};
  const auto named = [&](std::string_view name) {
    return std::find_if(entries->begin(), entries->end(),
                        [&](const Entry& e) { return e.name == name; });
  };
  const auto relationships = named(kRelationships);
  if (relationships == entries->end()) return {};
  const auto text = contents_of(*relationships, read, size);
  if (!text) return {};
  const std::string target = model_target(*text);
  // An empty target stands both for no relationship of the model's type and for one without a
  // target.
  if (target.empty() || named(target) != entries->end()) return {};
  return Problem{"names its model \"" + target + "\", which the archive does not hold"};
}

Result<void> check_package_file(const std::string& path) {
  // O_NONBLOCK keeps the opening of a named pipe from waiting for a writer; what is not a regular
  // file is then left unread below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};  // the library's own opening says why
  struct stat info {};
  Result<void> result;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    result = check_package_parts(
        [fd](uint64_t offset, std::span<unsigned char> out) {
          std::size_t got = 0;
          // pread may give fewer bytes than asked, so it is repeated until out is full; 0 means
          // that the file ended too early.
          while (got < out.size()) {
            const ssize_t n =
                ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
          }
          return true;
        },
        static_cast<uint64_t>(info.st_size));
  }
  ::close(fd);
  return result;
}

Result<void> check_package_bytes(std::span<const unsigned char> bytes) {
  return check_package_parts(
      [bytes](uint64_t offset, std::span<unsigned char> out) {
        // The subtraction comes after the first test, so it cannot wrap, as offset + out.size()
        // might.
        if (offset > bytes.size() || out.size() > bytes.size() - offset) return false;
        // An empty field (a name or comment of no bytes) is read as nothing: no copy, whose
        // pointers may then be null.
        if (!out.empty()) std::memcpy(out.data(), bytes.data() + offset, out.size());
        return true;
      },
      bytes.size());
}

}  // namespace zel::import
