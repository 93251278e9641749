#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/mode_argument.h"
#include "setup/mode_block.h"
#include "setup/mode_file.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/setup_support.h"

namespace {

using zel_test::Image;
using zel_test::read_png;

using setup_support::Outcome;
using setup_support::read_bytes;
using setup_support::ScratchDir;
using setup_support::viewer_like;
using setup_support::write_bytes;

const std::string kUsage =
    "Call with:\n"
    "  zelsetup n\n"
    "Where n=1 EGA, 2 CGA hi res, 3 CGA lo res, 4 Hercules\n";
const std::string kNotFound = "File zel.exe not in currect directory\n";
constexpr size_t kViewerSize = 5000;

Outcome zelsetup(const ScratchDir& dir, const std::vector<std::string>& args,
                 bool as_nobody = false) {
  return setup_support::run_in(dir.path(), std::string(ZEL_BIN_DIR) + "/zelsetup", args, as_nobody);
}

TEST(ModeArgument, ConvertsAsTheDecimalConversionOn16Bits) {
  struct Case {
    const char* text;
    int16_t value;
  };
  const Case cases[] = {
      {"1", 1},          {"4", 4},
      {"0", 0},          {"5", 5},
      {"-1", -1},        {"x", 0},
      {"", 0},           {"3x", 3},
      {"+4", 4},         {" \t 2", 2},
      {"\n2", 0},        {"2 3", 2},
      {"+-3", 0},        {"- 3", 0},
      {"0004", 4},       {"65537", 1},
      {"65539", 3},      {"-65535", 1},
      {"32767", 32767},  {"32768", -32768},
      {"-123456", 7616}, {"99999999999999999999", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zel::setup::mode_argument(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(Zelsetup, RefusesAnythingButOneModeNumberWithTheUsageText) {
  const std::vector<std::vector<std::string>> refused = {
      {}, {"2", "3"}, {"0"}, {"5"}, {"-1"}, {"x"}, {"32768"}, {""},
  };
  for (const auto& args : refused) {
    ScratchDir dir;
    const auto before = viewer_like(kViewerSize);
    write_bytes(dir / "zel.exe", before);
    const Outcome outcome = zelsetup(dir, args);
    const std::string shown = args.empty() ? "(none)" : args[0] + (args.size() > 1 ? " ..." : "");
    EXPECT_EQ(outcome.status, 1) << shown;
    EXPECT_EQ(outcome.output, kUsage) << shown;
    EXPECT_EQ(read_bytes(dir / "zel.exe"), before) << shown;
  }
}

TEST(Zelsetup, HelpIsTheUsageTextWithStatus0AndChangesNothing) {
  for (const char* option : {"--help", "-h"}) {
    ScratchDir dir;
    const auto before = viewer_like(kViewerSize);
    write_bytes(dir / "zel.exe", before);
    const Outcome outcome = zelsetup(dir, {option});
    EXPECT_EQ(outcome.status, 0) << option;
    EXPECT_EQ(outcome.output, kUsage) << option;
    EXPECT_EQ(read_bytes(dir / "zel.exe"), before) << option;
  }
}

TEST(Zelsetup, WritesTheModeAsOneByteAndNothingElse) {
  struct Case {
    const char* arg;
    unsigned char byte;
  };
  const Case cases[] = {{"1", 1}, {"2", 2}, {"3x", 3}, {"+4", 4}, {"65539", 3}, {" 4", 4}};
  for (const Case& c : cases) {
    ScratchDir dir;
    const auto before = viewer_like(kViewerSize);
    write_bytes(dir / "zel.exe", before);
    const Outcome outcome = zelsetup(dir, {c.arg});
    EXPECT_EQ(outcome.status, 0) << c.arg;
    EXPECT_EQ(outcome.output, "") << c.arg;
    auto expected = before;
    expected[3285] = c.byte;
    EXPECT_EQ(read_bytes(dir / "zel.exe"), expected) << c.arg;
  }
}

TEST(Zelsetup, WritesThroughALinkToTheViewer) {
  ScratchDir dir;
  write_bytes(dir / "zel", viewer_like(kViewerSize));
  std::filesystem::create_symlink("zel", dir / "zel.exe");
  ASSERT_EQ(zelsetup(dir, {"3"}).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "zel.exe"));
  EXPECT_EQ(read_bytes(dir / "zel").at(3285), 3);
}

TEST(Zelsetup, WithoutZelExeSaysSoAndCreatesNothing) {
  ScratchDir dir;
  const Outcome outcome = zelsetup(dir, {"2"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, kNotFound);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Zelsetup, LeavesAFileTooShortToHoldTheByteAlone) {
  for (const size_t size : {size_t{0}, size_t{100}, size_t{3285}}) {
    ScratchDir dir;
    const auto before = viewer_like(size);
    write_bytes(dir / "zel.exe", before);
    const Outcome outcome = zelsetup(dir, {"2"});
    EXPECT_EQ(outcome.status, 1) << size;
    EXPECT_EQ(outcome.output,
              "File zel.exe is not the zel viewer (it is too short); nothing was "
              "written\n")
        << size;
    EXPECT_EQ(read_bytes(dir / "zel.exe"), before) << size;
  }
}

// Only the viewer is changed: a text file, an ELF file without the mode block, or one whose block
// misses the offset, of any size, is refused with the reason and left as it was. Before, each got
// its byte 3285 overwritten.
TEST(Zelsetup, RefusesAFileThatIsNotTheViewer) {
  auto text = std::vector<unsigned char>(4000, 'x');
  auto program = read_bytes(std::string(ZEL_BIN_DIR) + "/zelsetup");
  auto moved_block = viewer_like(kViewerSize);
  const uint32_t short_descriptor = 2;  // the note's descriptor now ends before offset 3285
  std::memcpy(&moved_block[3264 + 4], &short_descriptor, sizeof short_descriptor);
  auto ends_at_the_byte = viewer_like(kViewerSize);
  const uint32_t five = 5;  // from 3280 up to 3285, which it does not hold
  std::memcpy(&ends_at_the_byte[3264 + 4], &five, sizeof five);
  struct Case {
    const char* name;
    const std::vector<unsigned char>& bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"text", text, "it is not a 64-bit ELF file"},
      {"another program", program, "it has no .note.zel.mode section"},
      {"block elsewhere", moved_block, "it has a mode block that does not hold offset 3285"},
      {"block ending at 3285", ends_at_the_byte,
       "it has a mode block that does not hold offset 3285"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_bytes(dir / "zel.exe", c.bytes);
    const Outcome outcome = zelsetup(dir, {"2"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, std::string("File zel.exe is not the zel viewer (") + c.reason +
                                  "); nothing was written\n");
    EXPECT_EQ(read_bytes(dir / "zel.exe"), c.bytes);
  }
}

TEST(Zelsetup, WritesTheLastByteOfAFileThatJustHoldsIt) {
  ScratchDir dir;
  const auto before = viewer_like(3286);
  write_bytes(dir / "zel.exe", before);
  ASSERT_EQ(zelsetup(dir, {"4"}).status, 0);
  auto expected = before;
  expected[3285] = 4;
  EXPECT_EQ(read_bytes(dir / "zel.exe"), expected);
}

// A block of six bytes from 3280 ends just after the mode byte: it holds it.
TEST(Zelsetup, WritesIntoABlockThatEndsJustAfterTheByte) {
  ScratchDir dir;
  auto before = viewer_like(kViewerSize);
  const uint32_t six = 6;
  std::memcpy(&before[3264 + 4], &six, sizeof six);
  write_bytes(dir / "zel.exe", before);
  const Outcome outcome = zelsetup(dir, {"3"});
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  auto expected = before;
  expected[3285] = 3;
  EXPECT_EQ(read_bytes(dir / "zel.exe"), expected);
}

// Which offsets a block holds, at both of its ends and one past each.
TEST(ModeBlock, HoldsFromItsStartUpToItsEnd) {
  const zel::setup::ModeBlock block{3280, 3286};
  struct Case {
    uint64_t offset;
    bool held;
  };
  const Case cases[] = {{3279, false}, {3280, true}, {3285, true}, {3286, false}};
  for (const Case& c : cases) EXPECT_EQ(block.holds(c.offset), c.held) << c.offset;
  EXPECT_FALSE((zel::setup::ModeBlock{3280, 3285}.holds(3285)));
  EXPECT_TRUE((zel::setup::ModeBlock{3285, 3286}.holds(3285)));
}

TEST(Zelsetup, NamesADirectoryCalledZelExe) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "zel.exe");
  const Outcome outcome = zelsetup(dir, {"2"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, kNotFound + "zel.exe is a directory, not the zel viewer\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "zel.exe"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "zel.exe"));
}

TEST(Zelsetup, NamesAReadOnlyZelExeAndLeavesItAlone) {
  ScratchDir dir;
  const auto before = viewer_like(kViewerSize);
  write_bytes(dir / "zel.exe", before);
  ASSERT_EQ(::chmod((dir / "zel.exe").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const Outcome outcome = zelsetup(dir, {"2"}, /*as_nobody=*/true);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, kNotFound +
                                "zel.exe may not be changed (permission denied); make it "
                                "writable and run zelsetup again\n");
  EXPECT_EQ(read_bytes(dir / "zel.exe"), before);
}

// A stream over a viewer of kViewerSize bytes whose writes fail as on a full disk.
struct FullDisk {
  std::vector<unsigned char> bytes = viewer_like(kViewerSize);
  off64_t at = 0;
};
ssize_t read_viewer(void* cookie, char* buffer, size_t size) {
  auto* disk = static_cast<FullDisk*>(cookie);
  const size_t left = disk->bytes.size() - std::min<size_t>(disk->at, disk->bytes.size());
  const size_t n = std::min(size, left);
  std::memcpy(buffer, disk->bytes.data() + disk->at, n);
  disk->at += static_cast<off64_t>(n);
  return static_cast<ssize_t>(n);
}
ssize_t fail_write(void*, const char*, size_t) {
  errno = ENOSPC;
  return -1;
}
int seek_viewer(void* cookie, off64_t* offset, int whence) {
  auto* disk = static_cast<FullDisk*>(cookie);
  const off64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? disk->at
                                            : static_cast<off64_t>(disk->bytes.size());
  disk->at = base + *offset;
  *offset = disk->at;
  return 0;
}

TEST(PutModeByte, ReportsAWriteThatFails) {
  FullDisk disk;
  std::FILE* file = ::fopencookie(&disk, "r+", {read_viewer, fail_write, seek_viewer, nullptr});
  ASSERT_NE(file, nullptr);
  std::string failure;
  EXPECT_FALSE(zel::setup::put_mode_byte(file, 2, failure));
  EXPECT_EQ(failure,
            "Could not write the mode into zel.exe: " + std::string(std::strerror(ENOSPC)) + "\n");
  std::fclose(file);
}

// The build's zel, zel.exe and zelsetup copied into a folder of their own, with a cube to view.
class InstalledCopy {
 public:
  InstalledCopy() {
    const std::filesystem::path bin = ZEL_BIN_DIR;
    std::filesystem::copy_file(bin / "zel", dir_ / "zel");
    std::filesystem::copy_file(bin / "zelsetup", dir_ / "zelsetup");
    std::filesystem::copy_symlink(bin / "zel.exe", dir_ / "zel.exe");
    std::ofstream(dir_ / "cube.dat") << "8\n-1 -1 -1\n1 -1 -1\n1 1 -1\n-1 1 -1\n"
                                        "-1 -1 1\n1 -1 1\n1 1 1\n-1 1 1\n"
                                        "16\n1 0\n2 1\n3 1\n4 1\n1 1\n5 2\n6 3\n7 4\n8 5\n"
                                        "5 6\n2 0\n6 7\n3 0\n7 8\n4 0\n8 9\n";
  }

  const ScratchDir& dir() const { return dir_; }

  Outcome setup(const std::string& mode) const {
    return setup_support::run_in(dir_.path(), (dir_ / "zelsetup").string(), {mode});
  }
  // Runs the copied viewer on the cube, driven by script.
  int view(const std::string& script) const {
    std::ofstream(dir_ / "script.txt") << script;
    return setup_support::run_in(dir_.path(), (dir_ / "zel").string(), {"cube.dat"}, false,
                                 {"ZEL_SCRIPT=script.txt"})
        .status;
  }
  Image snapshot(const std::string& name) const {
    std::string error;
    auto image = read_png((dir_ / name).string(), error);
    EXPECT_TRUE(image) << error;
    return image ? *image : Image{};
  }

 private:
  ScratchDir dir_;
};

// The pixels of one text cell (8x14) of an options-screen snapshot, 1-based column and row.
std::vector<uint32_t> cell(const Image& image, int column, int row) {
  std::vector<uint32_t> pixels;
  for (int y = (row - 1) * 14; y < row * 14 && y < image.height; ++y) {
    for (int x = (column - 1) * 8; x < column * 8 && x < image.width; ++x) {
      pixels.push_back(image.at(x, y));
    }
  }
  return pixels;
}

// The options screen marks its selections with the same glyphs in every group, so the projection
// group (Perspective selected, Orthogonal not) shows what a selected and a clear marker look like.
void expect_mode_marked(const Image& options, int mode) {
  ASSERT_EQ(options.width, 640);
  ASSERT_EQ(options.height, 350);
  const auto selected = cell(options, 55, 11);
  const auto clear = cell(options, 55, 12);
  ASSERT_NE(selected, clear);
  for (int m = 1; m <= 4; ++m) {
    EXPECT_EQ(cell(options, 13, 10 + m), m == mode ? selected : clear) << "mode " << m;
  }
}

// Lit pixels right of the readout strip: the model was drawn.
int drawn_pixels(const Image& view) {
  int lit = 0;
  for (int y = 0; y < view.height; ++y) {
    for (int x = view.width / 3; x < view.width; ++x) lit += view.at(x, y) != 0;
  }
  return lit;
}

TEST(SetupEndToEnd, TheModeWrittenIsTheViewersFirstChoiceAndEveryModeStillRuns) {
  InstalledCopy copy;
  ASSERT_TRUE(std::filesystem::is_symlink(copy.dir() / "zel.exe"));
  ASSERT_EQ(copy.setup("3").status, 0);
  // SHOW at once, then each mode in turn; a click ends each view.
  std::string script = "snap options.png\nclick 22 21\nsnap view-start.png\nclick\n";
  for (int mode = 1; mode <= 4; ++mode) {
    script += "click 13 " + std::to_string(10 + mode) + "\nclick 22 21\nsnap view-" +
              std::to_string(mode) + ".png\nclick\n";
  }
  script += "click 43 21\n";
  ASSERT_EQ(copy.view(script), 0);

  expect_mode_marked(copy.snapshot("options.png"), 3);
  const Image first = copy.snapshot("view-start.png");
  EXPECT_EQ(first.width, 320);
  EXPECT_EQ(first.height, 200);
  EXPECT_TRUE(first.rgb == copy.snapshot("view-3.png").rgb) << "the first view is CGA low res";
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{640, 350}, {640, 200}, {320, 200}, {720, 348}};
  for (int mode = 1; mode <= 4; ++mode) {
    const Image view = copy.snapshot("view-" + std::to_string(mode) + ".png");
    EXPECT_EQ(view.width, sizes[mode - 1].width) << "mode " << mode;
    EXPECT_EQ(view.height, sizes[mode - 1].height) << "mode " << mode;
    EXPECT_GT(drawn_pixels(view), 100) << "mode " << mode;
  }
}

TEST(SetupEndToEnd, ModeOneBringsEgaBack) {
  InstalledCopy copy;
  ASSERT_EQ(copy.setup("4").status, 0);
  ASSERT_EQ(copy.view("snap options.png\n"), 0);
  expect_mode_marked(copy.snapshot("options.png"), 4);
  ASSERT_EQ(copy.setup("1").status, 0);
  ASSERT_EQ(copy.view("snap options.png\n"), 0);
  expect_mode_marked(copy.snapshot("options.png"), 1);
}

}  // namespace
