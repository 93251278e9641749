#include "machine/font.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/scratch_dir.h"
#include "tests/test_machine.h"

namespace {

using namespace zel::machine;

namespace fs = std::filesystem;
using zel_test::test_fonts;

bool blank(const Font& font, uint8_t code) {
  for (int line = 0; line < font.height(); ++line) {
    if (font.glyph(code)[line] != 0) return false;
  }
  return true;
}

bool same(const Font& font, uint8_t a, uint8_t b) {
  for (int line = 0; line < font.height(); ++line) {
    if (font.glyph(a)[line] != font.glyph(b)[line]) return false;
  }
  return true;
}

TEST(Font, SystemFontsLoadWithTheirHeights) {
  const Fonts& fonts = test_fonts();
  EXPECT_EQ(fonts.text.height(), 14);
  EXPECT_EQ(fonts.small.height(), 8);
}

TEST(Font, EveryCodeHasItsGlyph) {
  struct Case {
    const Font* font;
    // Space and no-break space, and what the system's fonts lack: the 8x14 font has no "ⁿ" and a
    // blank "¶", neither has "₧", "⌐", "∞", "∩" or "≡".
    std::vector<int> may_be_blank;
  };
  const Case cases[] = {
      {&test_fonts().text, {' ', 255, 20, 158, 169, 236, 239, 240, 252}},
      {&test_fonts().small, {' ', 255, 158, 169, 236, 239, 240}},
  };
  for (const Case& c : cases) {
    const Font* font = c.font;
    EXPECT_TRUE(blank(*font, 0));
    for (int code = 1; code < 256; ++code) {
      if (std::find(c.may_be_blank.begin(), c.may_be_blank.end(), code) != c.may_be_blank.end()) {
        continue;
      }
      EXPECT_FALSE(blank(*font, static_cast<uint8_t>(code))) << code;
    }
    EXPECT_FALSE(same(*font, 9, 254));
    EXPECT_FALSE(same(*font, 9, 'o'));
    EXPECT_FALSE(same(*font, 'A', 'B'));
    // Full block, lower and upper half blocks: the table really mapped code page 437.
    for (int line = 0; line < font->height(); ++line) {
      EXPECT_EQ(font->glyph(219)[line], 0xFF) << line;
      EXPECT_EQ(font->glyph(220)[line] ^ font->glyph(223)[line], 0xFF) << line;
    }
  }
}

// A PSF file of 256 glyphs of height 8 whose glyph g has every row equal to g, with a Unicode
// table: 'A' at glyph 65 and again at 201 (the first wins), "○" at 200, "■" at 201, and 'B' only
// inside a sequence at glyph 66.
std::vector<uint8_t> psf_file(int version, bool table) {
  std::vector<uint8_t> d;
  const auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  if (version == 1) {
    d = {0x36, 0x04, static_cast<uint8_t>(table ? 0x02 : 0x00), 8};
  } else {
    put32(0x864AB572);
    put32(0);
    put32(32);
    put32(table ? 1 : 0);
    put32(256);
    put32(8);
    put32(8);
    put32(8);
  }
  for (int g = 0; g < 256; ++g) d.insert(d.end(), 8, static_cast<uint8_t>(g));
  if (!table) return d;
  for (int g = 0; g < 256; ++g) {
    std::vector<char32_t> chars;
    std::vector<char32_t> sequence;
    if (g == 65) chars = {U'A'};
    if (g == 66) sequence = {U'B', 0x0301};
    if (g == 200) chars = {0x25CB};
    if (g == 201) chars = {0x25A0, U'A'};
    for (const char32_t u : chars) {
      if (version == 1) {
        d.push_back(static_cast<uint8_t>(u));
        d.push_back(static_cast<uint8_t>(u >> 8));
      } else if (u < 0x80) {
        d.push_back(static_cast<uint8_t>(u));
      } else {
        d.push_back(static_cast<uint8_t>(0xE0 | u >> 12));
        d.push_back(static_cast<uint8_t>(0x80 | (u >> 6 & 0x3F)));
        d.push_back(static_cast<uint8_t>(0x80 | (u & 0x3F)));
      }
    }
    if (!sequence.empty()) {
      if (version == 1) {
        d.insert(d.end(), {0xFE, 0xFF});
        for (const char32_t u : sequence) {
          d.push_back(static_cast<uint8_t>(u));
          d.push_back(static_cast<uint8_t>(u >> 8));
        }
      } else {
        d.insert(d.end(), {0xFE, 'B', 0xCC, 0x81});
      }
    }
    if (version == 1) {
      d.insert(d.end(), {0xFF, 0xFF});
    } else {
      d.push_back(0xFF);
    }
  }
  return d;
}

// A file in the scratch folder of this test process.
std::string temp_path(const std::string& name) {
  static const zel_test::ScratchDir scratch("zel-font");
  return (scratch / name).string();
}

void write_plain(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

void write_gzip(const std::string& path, const std::vector<uint8_t>& data) {
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  gzwrite(file, data.data(), static_cast<unsigned>(data.size()));
  gzclose(file);
}

TEST(Font, ReadsBothFormatsPlainOrCompressedThroughTheTable) {
  struct Case {
    int version;
    bool gzip;
  };
  for (const Case& c : {Case{1, false}, Case{1, true}, Case{2, false}, Case{2, true}}) {
    const std::string path = temp_path("table" + std::to_string(c.version) + (c.gzip ? ".gz" : ""));
    const std::vector<uint8_t> data = psf_file(c.version, true);
    c.gzip ? write_gzip(path, data) : write_plain(path, data);
    std::string error;
    const std::optional<Font> font = Font::load(path, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->height(), 8);
    EXPECT_EQ(font->glyph('A')[0], 65) << "the first glyph for a character wins";
    EXPECT_EQ(font->glyph(9)[7], 200);
    EXPECT_EQ(font->glyph(254)[3], 201);
    EXPECT_TRUE(blank(*font, 'B')) << "a character only in a sequence is lacking";
    EXPECT_TRUE(blank(*font, 'C')) << "a character the font lacks";
    EXPECT_TRUE(blank(*font, 0));
  }
}

TEST(Font, WithoutATableGlyphsAreInCodeOrder) {
  for (const int version : {1, 2}) {
    const std::string path = temp_path("notable" + std::to_string(version));
    write_plain(path, psf_file(version, false));
    std::string error;
    const std::optional<Font> font = Font::load(path, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->glyph('C')[0], 'C');
    EXPECT_EQ(font->glyph(254)[5], 254);
    EXPECT_TRUE(blank(*font, 0));
  }
}

// Only the header and what a font with that header can hold are inflated: a file that would
// inflate without end is judged by its first bytes. Each file here has a wrong value for its gzip
// stream's check sum at its very end, so reading the whole file would end in a read error instead.
TEST(Font, OnlyWhatTheHeaderCanHoldIsInflated) {
  std::vector<uint8_t> zeros(1 << 20, 0);
  std::vector<uint8_t> font_then_more = psf_file(2, true);
  font_then_more.resize(font_then_more.size() + zeros.size(), 0);
  std::vector<uint8_t> psf1_then_more = psf_file(1, true);
  psf1_then_more.resize(psf1_then_more.size() + (4u << 20), 0);
  struct Case {
    const char* name;
    const std::vector<uint8_t>& data;
    const char* error;  // empty when the font loads
  };
  const Case cases[] = {
      {"zeros", zeros, "not a PSF font"},
      {"psf2", font_then_more, ""},
      {"psf1", psf1_then_more, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cut = temp_path(std::string("bad-sum-") + c.name + ".gz");
    write_gzip(cut, c.data);
    {
      std::fstream file(cut, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(-8, std::ios::end);
      file.write("\xde\xad\xbe\xef", 4);
    }
    std::string error;
    const std::optional<Font> font = Font::load(cut, error);
    if (*c.error == '\0') {
      ASSERT_TRUE(font) << error;
      EXPECT_EQ(font->glyph('A')[0], 65);
    } else {
      EXPECT_FALSE(font);
      EXPECT_EQ(error, cut + ": " + c.error);
    }
    fs::remove(cut);
  }
}

TEST(Font, BadFilesAreRefusedWithTheirName) {
  std::vector<uint8_t> wide = psf_file(2, false);
  wide[28] = 9;  // width 9
  std::vector<uint8_t> truncated = psf_file(1, false);
  truncated.resize(1000);
  const std::vector<std::vector<uint8_t>> files = {
      {'n', 'o', 't', ' ', 'a', ' ', 'f'}, wide, truncated, {}};
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string path = temp_path("bad" + std::to_string(i));
    write_plain(path, files[i]);
    std::string error;
    EXPECT_FALSE(Font::load(path, error)) << i;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(Font::load(temp_path("no such file"), error));
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

// Points ZEL_FONT_DIR at a fresh folder for the test's lifetime.
class FontDir {
 public:
  FontDir() : path_(temp_path("dir")) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    setenv("ZEL_FONT_DIR", path_.c_str(), 1);
  }
  ~FontDir() {
    unsetenv("ZEL_FONT_DIR");
    fs::remove_all(path_);
  }
  const std::string& path() const { return path_; }
  void add_system(const std::string& name) {
    for (const char* folder :
         {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts", "/lib/kbd/consolefonts"}) {
      if (fs::exists(fs::path(folder) / name)) {
        fs::copy_file(fs::path(folder) / name, fs::path(path_) / name);
        return;
      }
    }
    ADD_FAILURE() << name << " not on this system";
  }

 private:
  std::string path_;
};

TEST(Font, MissingFontsNameTheFileTheFoldersAndThePackage) {
  FontDir dir;
  std::string error;
  EXPECT_FALSE(load_system_fonts(error));
  EXPECT_NE(error.find("Uni2-VGA14.psf.gz"), std::string::npos) << error;
  EXPECT_NE(error.find(dir.path()), std::string::npos) << error;
  EXPECT_NE(error.find("console-setup-linux"), std::string::npos) << error;

  dir.add_system("Uni2-VGA14.psf.gz");
  EXPECT_FALSE(load_system_fonts(error));
  EXPECT_NE(error.find("Uni2-VGA8.psf.gz"), std::string::npos) << error;

  dir.add_system("Uni2-VGA8.psf.gz");
  const std::optional<Fonts> fonts = load_system_fonts(error);
  ASSERT_TRUE(fonts) << error;
  EXPECT_TRUE(same(fonts->text, 'A', 'A'));
  EXPECT_EQ(fonts->small.height(), 8);
}

TEST(Font, TheProgramEndsWithTheMessageWhenAFontIsMissing) {
  FontDir dir;
  const std::string err = temp_path("stderr");
  const std::string command =
      std::string("'") + ZEL_BIN_DIR + "/zel' </dev/null >/dev/null 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(err);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("zel: ", 0), 0u) << line;
  EXPECT_NE(line.find("Uni2-VGA14.psf.gz"), std::string::npos) << line;
  EXPECT_NE(line.find("console-setup-linux"), std::string::npos) << line;
}

}  // namespace
