#include "machine/font.h"

#ifndef ZEL_NO_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

#include "machine/cp437.h"

namespace zel::machine {

namespace {

constexpr int kCodes = 256;

// Characters of code page 437 that console fonts often lack, with a look-alike they do have.
constexpr std::pair<char32_t, char32_t> kLookAlikes[] = {
    {0x25BA, 0x25B6},  // pointer right: black right-pointing triangle
    {0x25C4, 0x25C0},  // pointer left: black left-pointing triangle
};

uint32_t le32(const uint8_t* d) {
  return static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16 | d[3] << 24);
}

#ifndef ZEL_NO_ZLIB
// Reads on from the file until data holds `limit` bytes or the file ends.
bool read_up_to(gzFile file, size_t limit, std::vector<uint8_t>& data) {
  uint8_t buffer[16384];
  while (data.size() < limit) {
    const size_t want = std::min(sizeof buffer, limit - data.size());
    const int n = gzread(file, buffer, static_cast<unsigned>(want));
    if (n < 0) return false;
    if (n == 0) return true;
    data.insert(data.end(), buffer, buffer + n);
  }
  return true;
}

// Room for the Unicode table of each glyph: far more than any real font gives one glyph.
constexpr size_t kTableBytesPerGlyph = 1024;

// The most bytes a font with this header can use, or 0 when the first bytes are no PSF header.
// PSF1: mode byte 2, height byte 3, 256 or 512 glyphs. PSF2: the header's own size, glyph count
// and glyph size; values past what parse_psf2 takes give just the header, which it then refuses.
size_t most_bytes(const std::vector<uint8_t>& head) {
  if (head.size() >= 4 && head[0] == 0x36 && head[1] == 0x04) {
    const size_t glyphs = (head[2] & 0x01) ? 512 : 256;
    return 4 + glyphs * (head[3] + kTableBytesPerGlyph);
  }
  if (head.size() >= 4 && le32(head.data()) == 0x864AB572) {
    if (head.size() < 32) return head.size();
    const uint64_t header_size = le32(&head[8]);
    const uint64_t length = le32(&head[16]);
    const uint64_t char_size = le32(&head[20]);
    if (header_size > 65536 || length > 65536 || char_size > 64) return head.size();
    return static_cast<size_t>(header_size + length * (char_size + kTableBytesPerGlyph));
  }
  return 0;
}

// The font file, inflated if it is gzip-compressed (gzread passes a plain file through): its
// header first, then no more than a font with that header can hold, so that a file inflating
// without end is never read whole.
bool read_file(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open " + path;
    return false;
  }
  constexpr size_t kHeader = 32;
  bool ok = read_up_to(file, kHeader, data);
  if (ok) ok = read_up_to(file, std::max(most_bytes(data), data.size()), data);
  gzclose(file);
  if (!ok) error = "cannot read " + path;
  return ok;
}
#else
// Without zlib (the browser build, whose fonts are unpacked when it is built): plain files only.
bool read_file(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open " + path;
    return false;
  }
  uint8_t buffer[16384];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    data.insert(data.end(), buffer, buffer + n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok) error = "cannot read " + path;
  return ok;
}
#endif

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return le32(&d[at]);
}

// What a PSF file holds: glyph bitmaps of one row byte each, and which Unicode characters each
// glyph draws (a character's first glyph wins).
struct PsfData {
  int height = 0;
  size_t glyph_count = 0;
  size_t glyph_offset = 0;
  // Each character beside each glyph that draws it, as the table lists them; sorted once read,
  // so that a character's first glyph comes first. A sorted array rather than a map: a font
  // lists about a thousand characters, each read at every start.
  std::vector<std::pair<char32_t, size_t>> glyph_of;
  bool has_table = false;

  // The first glyph drawing u, or nothing.
  std::optional<size_t> glyph_for(char32_t u) const {
    const auto found = std::lower_bound(glyph_of.begin(), glyph_of.end(), std::pair{u, size_t{0}});
    if (found == glyph_of.end() || found->first != u) return std::nullopt;
    return found->second;
  }
};

bool parse_psf1(const std::vector<uint8_t>& d, PsfData& psf, std::string& error) {
  const uint8_t mode = d[2];
  psf.height = d[3];
  psf.glyph_count = (mode & 0x01) ? 512 : 256;
  psf.glyph_offset = 4;
  const size_t table = psf.glyph_offset + psf.glyph_count * psf.height;
  if (psf.height == 0 || d.size() < table) {
    error = "truncated PSF1 font";
    return false;
  }
  if (!(mode & 0x02)) return true;
  psf.has_table = true;
  // Per glyph: 16-bit little-endian characters, FFFEh starts combining sequences (skipped),
  // FFFFh ends the glyph's entry.
  size_t glyph = 0;
  bool in_sequence = false;
  for (size_t at = table; at + 1 < d.size() && glyph < psf.glyph_count; at += 2) {
    const char32_t u = static_cast<char32_t>(d[at] | d[at + 1] << 8);
    if (u == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (u == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      psf.glyph_of.emplace_back(u, glyph);
    }
  }
  return true;
}

bool parse_psf2(const std::vector<uint8_t>& d, PsfData& psf, std::string& error) {
  if (d.size() < 32) {
    error = "truncated PSF2 header";
    return false;
  }
  const uint32_t header_size = le32(d, 8);
  const uint32_t flags = le32(d, 12);
  const uint32_t length = le32(d, 16);
  const uint32_t char_size = le32(d, 20);
  const uint32_t height = le32(d, 24);
  const uint32_t width = le32(d, 28);
  if (width == 0 || width > 8 || height == 0 || height > 64 || char_size != height) {
    error = "not an 8-pixel-wide font";
    return false;
  }
  if (length > 65536 || header_size > d.size() ||
      d.size() - header_size < static_cast<size_t>(length) * char_size) {
    error = "truncated PSF2 font";
    return false;
  }
  psf.height = static_cast<int>(height);
  psf.glyph_count = length;
  psf.glyph_offset = header_size;
  if (!(flags & 0x01)) return true;
  psf.has_table = true;
  // Per glyph: UTF-8 characters, FEh starts combining sequences (skipped), FFh ends the entry.
  size_t glyph = 0;
  bool in_sequence = false;
  const size_t end = d.size();
  for (size_t at = header_size + static_cast<size_t>(length) * char_size;
       at < end && glyph < psf.glyph_count;) {
    if (d[at] == 0xFF) {
      ++glyph;
      in_sequence = false;
      ++at;
    } else if (d[at] == 0xFE) {
      in_sequence = true;
      ++at;
    } else {
      // A malformed byte maps no character.
      std::string_view rest(reinterpret_cast<const char*>(d.data()) + at, end - at);
      const long u = next_code_point(rest);
      at = end - rest.size();
      if (!in_sequence && u >= 0) psf.glyph_of.emplace_back(static_cast<char32_t>(u), glyph);
    }
  }
  return true;
}

}  // namespace

std::optional<Font> Font::load(const std::string& path, std::string& error) {
  std::vector<uint8_t> data;
  if (!read_file(path, data, error)) return std::nullopt;
  PsfData psf;
  bool ok = false;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    ok = parse_psf1(data, psf, error);
  } else if (data.size() >= 4 && le32(data, 0) == 0x864AB572) {
    ok = parse_psf2(data, psf, error);
  } else {
    error = "not a PSF font";
  }
  if (!ok) {
    error = path + ": " + error;
    return std::nullopt;
  }
  std::sort(psf.glyph_of.begin(), psf.glyph_of.end());

  Font font;
  font.height_ = psf.height;
  font.glyphs_.assign(static_cast<size_t>(kCodes) * psf.height, 0);
  // Code 0 stays blank. A font without a Unicode table is taken to be in code page 437 order.
  for (int code = 1; code < kCodes; ++code) {
    size_t glyph = static_cast<size_t>(code);
    if (psf.has_table) {
      std::optional<size_t> found = psf.glyph_for(kCp437[code]);
      for (const auto& [wanted, alike] : kLookAlikes) {
        if (!found && wanted == kCp437[code]) found = psf.glyph_for(alike);
      }
      if (!found) continue;
      glyph = *found;
    }
    if (glyph >= psf.glyph_count) continue;
    const uint8_t* source = &data[psf.glyph_offset + glyph * psf.height];
    std::copy(source, source + psf.height, &font.glyphs_[static_cast<size_t>(code) * psf.height]);
  }
  return font;
}

std::optional<Fonts> load_system_fonts(std::string& error) {
  std::vector<std::string> folders;
  if (const char* dir = std::getenv("ZEL_FONT_DIR"); dir != nullptr && *dir != '\0') {
    folders.emplace_back(dir);
  } else {
    folders = {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts", "/lib/kbd/consolefonts"};
  }
  const auto find = [&](const std::string& name, Font& out) {
    for (const std::string& folder : folders) {
      const std::string path = folder + "/" + name;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      std::optional<Font> font = Font::load(path, error);
      if (!font) return false;
      out = std::move(*font);
      return true;
    }
    std::string searched;
    for (const std::string& folder : folders) searched += (searched.empty() ? "" : ", ") + folder;
    error = "console font " + name + " not found (searched " + searched +
            "); install the Debian package console-setup-linux";
    return false;
  };
  Fonts fonts;
  if (!find("Uni2-VGA14.psf.gz", fonts.text) || !find("Uni2-VGA8.psf.gz", fonts.small)) {
    return std::nullopt;
  }
  return fonts;
}

}  // namespace zel::machine
