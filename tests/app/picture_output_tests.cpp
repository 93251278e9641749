// zel --output through the built program: pictures against the scripted view's snapshots, the
// 4:3 picture's shape and colours, the turntable, and every refusal with nothing left behind.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "machine/palette.h"
#include "tests/child_process.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/scratch_dir.h"
#include "tools/model_generator.h"
#include "tools/model_obj.h"

namespace {

namespace fs = std::filesystem;
using zel_test::Image;
using Outcome = zel_test::ChildResult;

// One adapter as the tests expect it: name goes to --adapter, row is clicked in a script, width
// and height are the size of a --native picture, and palette holds the colours a picture may use.
struct Adapter {
  const char* name;
  int row;  // the adapter's row on the options screen
  int width, height;
  // Pixels per unit across and down, as a PNG's pHYs chunk gives them, for a screen of 4:3. EGA: a
  // pixel is (4/640) / (3/350) = 35/48 as wide as it is high, so 48 across match 35 down.
  unsigned aspect_x, aspect_y;
  std::vector<uint32_t> palette;
};

// The order matters: the turntable test takes entry 2 as cga-low. The list is built at the first
// call and shared by reference after that.
const std::vector<Adapter>& adapters() {
  static const std::vector<Adapter> list = {
      {"ega", 11, 640, 350, 48, 35, {zel::machine::kPalette.begin(), zel::machine::kPalette.end()}},
      {"cga-high", 12, 640, 200, 12, 5, {0x000000, 0xFFFFFF}},
      {"cga-low",
       13,
       320,
       200,
       6,
       5,
       {zel::machine::kCgaLowPalette.begin(), zel::machine::kCgaLowPalette.end()}},
      {"hercules", 14, 720, 348, 45, 29, {0x000000, 0xFFFFFF}},
  };
  return list;
}

// gtest makes a new fixture object for each test, so pictures and scripts of one test are not in
// another's ScratchDir. Every test starts with globe.dat there, and lists of expected names must
// count it in.
class PictureOutput : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(dir_ / "globe.dat") << zel_tools::globe_model(400, 1200); }

  // Runs the built zel in the scratch folder, so file names in args are relative to it. A script
  // given here is written to script.txt and stays behind, so a test that compares names() has to
  // run without one.
  Outcome zel(const std::vector<std::string>& args, const std::string& script = "") const {
    std::vector<std::string> env = {"ZEL_SCRIPT"};
    if (!script.empty()) {
      std::ofstream(dir_ / "script.txt") << script;
      env = {"ZEL_SCRIPT=script.txt"};
    }
    return zel_test::run_child(
        std::string(ZEL_BIN_DIR) + "/zel", args,
        {.dir = dir_.path(), .env = env, .timeout = std::chrono::seconds(20)});
  }

  // A picture that cannot be read is recorded as a failure and comes back as a default Image. The
  // test then goes on to its own checks instead of dereferencing an empty result.
  Image picture(const std::string& name) const {
    std::string error;
    auto image = zel_test::read_png((dir_ / name).string(), error);
    if (!image) ADD_FAILURE() << error;
    return image ? *image : Image{};
  }

  std::vector<std::string> names() const { return dir_.names(); }

  zel_test::ScratchDir dir_;
};

// The distinct pixel values as 0xRRGGBB. More than one means that something is drawn on the
// background; the set can also be held against an adapter's palette.
std::set<uint32_t> colours_of(const Image& image) {
  std::set<uint32_t> colours;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) colours.insert(image.at(x, y));
  }
  return colours;
}

// The pixel shape a PNG states, or 0:0 without a pHYs chunk.
std::pair<unsigned, unsigned> phys_of(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives 0:0 as well, which matches no adapter, so the caller's
  // comparison fails.
  if (!file) return {0, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  // libpng reports an error by jumping back here with a value other than zero. The reads are then
  // skipped but the clean-up below still runs, and x and y are still 0, as they are set only after
  // png_read_info has returned.
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_read_info(png, info);
    if (!png_get_pHYs(png, info, &x, &y, &unit)) x = y = 0;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return {x, y};
}

// A view of (LAT, LON) = (20, 30) degrees: 175 units of longitude, 116 of latitude.
TEST_F(PictureOutput, NativeIsTheScriptedSnapshotInEveryAdapterAndProjection) {
  for (const Adapter& a : adapters()) {
    for (const bool ortho : {false, true}) {
      const std::string label = std::string(a.name) + (ortho ? " orthogonal" : " perspective");
      // The first two clicks choose the adapter's row and the projection (row 11 perspective, 12
      // orthogonal), and the third shows the view. The move has to come before the snap, or the
      // snapshot would be of the unturned view.
      const std::string script = "click 13 " + std::to_string(a.row) + "\nclick 55 " +
                                 (ortho ? "12" : "11") +
                                 "\nclick 22 21\nwait\nmove 174 -116\nsnap snap.png\n";
      const Outcome scripted = zel({"globe.dat"}, script);
      ASSERT_EQ(scripted.status, 0) << label << scripted.err;
      std::vector<std::string> args = {"--output", "native.png", "--native", "--adapter",
                                       a.name,     "--view",     "20,30",    "globe.dat"};
      if (ortho) args.push_back("--ortho");
      const Outcome r = zel(args);
      ASSERT_EQ(r.status, 0) << label << r.err;
      EXPECT_EQ(r.out, "") << label;
      const Image snap = picture("snap.png");
      const Image native = picture("native.png");
      // The sizes are checked before the pixels: equal pixel vectors alone would not tell 640 by
      // 200 from any other shape with the same number of pixels.
      ASSERT_EQ(native.width, a.width) << label;
      ASSERT_EQ(native.height, a.height) << label;
      EXPECT_TRUE(native.rgb == snap.rgb) << label;
      // Two blank pictures would be equal too; a second colour shows that something was drawn.
      EXPECT_GT(colours_of(native).size(), 1u) << label;
      // The numbers are compared exactly, not as a ratio: 96:70 would fail for the EGA's 48:35.
      EXPECT_EQ(phys_of(dir_ / "native.png"), std::make_pair(a.aspect_x, a.aspect_y)) << label;
    }
  }
}

TEST_F(PictureOutput, WithoutViewTheFirstFrameOfAView) {
  // The script has no move, and neither run names an adapter or a projection, so this also holds
  // the defaults of --output to those of the options screen.
  ASSERT_EQ(zel({"globe.dat"}, "click 22 21\nsnap snap.png\n").status, 0);
  const Outcome r = zel({"--output", "first.png", "--native", "globe.dat"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(picture("first.png").rgb == picture("snap.png").rgb);
}

// The globe's outline is a circle; in the 4:3 picture it stays one within a few per cent (the
// EGA's aspect parameters, 5:7, make its pictures 2% wider than the monitor's 0.729).
TEST_F(PictureOutput, FourByThreeInTheAdaptersColoursWithARoundGlobe) {
  std::ofstream(dir_ / "dense.dat") << zel_tools::globe_model(2000, 6000);
  for (const Adapter& a : adapters()) {
    const Outcome r = zel(
        {"--output", "shaped.png", "--adapter", a.name, "--ortho", "--view", "0,0", "dense.dat"});
    ASSERT_EQ(r.status, 0) << a.name << r.err;
    const Image image = picture("shaped.png");
    ASSERT_EQ(image.width, 1280) << a.name;
    ASSERT_EQ(image.height, 960) << a.name;
    const std::set<uint32_t> colours = colours_of(image);
    // Each colour must be in the palette, but the palette need not be used up. A pixel blended
    // from two colours while scaling to 1280 by 960 would fail here.
    for (const uint32_t c : colours) {
      EXPECT_NE(std::find(a.palette.begin(), a.palette.end(), c), a.palette.end())
          << a.name << " colour " << std::hex << c;
    }
    EXPECT_GT(colours.size(), 1u);
    // Right of the readout strip, a quarter of the width.
    int left = image.width, right = -1, top = image.height, bottom = -1;
    // The box around all pixels that are not black. It starts inside out, so a blank picture gives
    // across = -1 - 1280 + 1 = -1280 and down = -960: a ratio of 1.33 and a negative height, and
    // both checks below fail.
    for (int y = 0; y < image.height; ++y) {
      for (int x = image.width / 4; x < image.width; ++x) {
        if (image.at(x, y) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    const double across = right - left + 1, down = bottom - top + 1;
    // For the EGA the ratio to expect is about 0.729 / (5/7) = 1.02, so the tolerance leaves about
    // 2% more for whole pixels.
    EXPECT_NEAR(across / down, 1.0, 0.04) << a.name << ": " << across << " by " << down;
    // A speck of a few pixels could be as wide as it is high; the globe must also fill more than
    // half of the height.
    EXPECT_GT(down, 960 / 2) << a.name;
  }
}

TEST_F(PictureOutput, OtherSizesAreLetterboxed) {
  const Outcome r = zel({"--output", "wide.png", "--size", "800x400", "globe.dat"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Image image = picture("wide.png");
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 400);
  // 533 columns of picture in the middle; black bands of 133 either side.
  for (int y = 0; y < image.height; ++y) {
    // 400 * 4 / 3 is 533, which leaves 267 columns, an odd number. The picture starts at column
    // 133 or 134 and ends at 665 or 666, so 132 and 667 are black either way, as are the outermost
    // columns.
    for (const int x : {0, 132, 667, 799}) ASSERT_EQ(image.at(x, y), 0u) << x << "," << y;
  }
}

// What the turntable test needs of a GIF, copied out of giflib's structures so that it outlives
// them. delay_sum is in hundredths of a second, the unit of a GIF's frame delays.
struct Gif {
  int width = 0, height = 0, frames = 0, delay_sum = 0;
  bool loops = false;
  std::vector<uint32_t> colours;
  std::vector<uint8_t> first;  // the first frame's indices
};

// Reads the whole file into memory, then gathers the frames' delays, the loop mark and the first
// frame. An unreadable file is recorded as a failure and returns an empty Gif, with 0 frames and
// no colours, so the caller's checks fail too.
Gif read_gif(const fs::path& path) {
  Gif g;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "giflib cannot read " << path;
    if (gif) DGifCloseFile(gif, &error);
    return g;
  }
  g.width = gif->SWidth;
  g.height = gif->SHeight;
  g.frames = gif->ImageCount;
  for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType c = gif->SColorMap->Colors[i];
    // Packed as the palettes are: red 0x55, green 0xFF and blue 0xFF give 0x55FFFF.
    g.colours.push_back(static_cast<uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue));
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    // A frame without a graphics control extension adds nothing to the sum.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) g.delay_sum += control.DelayTime;
    const SavedImage& image = gif->SavedImages[i];
    // The loop count is in the block after the one that names NETSCAPE2.0, so the search stops one
    // short of the end and e + 1 is always a valid index.
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
        // Three bytes: a sub-block number, then the repeat count, low byte first. A count of 0
        // means forever: 1, 0, 0 loops without end, while 1, 5, 0 would stop.
        const ExtensionBlock& loop = image.ExtensionBlocks[e + 1];
        g.loops = loop.ByteCount == 3 && loop.Bytes[1] == 0 && loop.Bytes[2] == 0;
      }
    }
  }
  const SavedImage& first = gif->SavedImages[0];
  // RasterBits holds only the frame's own rectangle, so width * height bytes can be copied only
  // from a frame that covers the whole canvas. Otherwise first stays empty and the caller's size
  // check fails.
  if (first.ImageDesc.Width == g.width && first.ImageDesc.Height == g.height) {
    g.first.assign(first.RasterBits, first.RasterBits + g.width * g.height);
  }
  // This frees the colour map and the saved images, so everything kept in g has to be copied
  // before it.
  DGifCloseFile(gif, &error);
  return g;
}

TEST_F(PictureOutput, ATurntableLoopsForeverInAboutTwoSeconds) {
  struct Case {
    std::vector<std::string> extra;
    int frames;
  };
  // Without --frames there are 36. The case with 12 comes last, so its turn.gif is the one read
  // again after the loop.
  const Case cases[] = {{{}, 36}, {{"--frames", "12"}, 12}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--output", "turn.gif", "--adapter", "cga-low",
                                     "--view",   "20,0",     "globe.dat"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Outcome r = zel(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const Gif g = read_gif(dir_ / "turn.gif");
    EXPECT_EQ(g.width, 1280);
    EXPECT_EQ(g.height, 960);
    EXPECT_EQ(g.frames, c.frames);
    EXPECT_TRUE(g.loops);
    // Two seconds whatever the number of frames. 200 does not divide evenly by 36 or 12, so the
    // delays cannot all be equal: 16 frames of 5 and 20 of 6 would make 200, for example.
    EXPECT_EQ(g.delay_sum, 200);
    EXPECT_EQ(g.colours, adapters()[2].palette);
  }
  // The first frame is the picture of the same view.
  ASSERT_EQ(
      zel({"--output", "still.png", "--adapter", "cga-low", "--view", "20,0", "globe.dat"}).status,
      0);
  const Image still = picture("still.png");
  const Gif g = read_gif(dir_ / "turn.gif");
  // Equal sizes keep the pixel positions worked out below inside the still picture.
  ASSERT_EQ(g.first.size(), static_cast<size_t>(still.width) * still.height);
  // The GIF's pixels go through its colour table and are compared as colours, row by row: at a
  // width of 1280, i = 1285 is column 5 of row 1.
  for (size_t i = 0; i < g.first.size(); ++i) {
    ASSERT_EQ(g.colours[g.first[i]],
              still.at(static_cast<int>(i % still.width), static_cast<int>(i / still.width)))
        << "pixel " << i;
  }
}

TEST_F(PictureOutput, LongNamesWithSpaces) {
  const std::string folder = "a folder whose name is longer than the file field of the options";
  fs::create_directory(dir_ / folder);
  fs::copy_file(dir_ / "globe.dat", dir_ / folder / "the globe model.dat");
  const std::string out = folder + "/the picture of the globe model.png";
  const Outcome r = zel({"--output", out, folder + "/the globe model.dat"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(picture(out).width, 1280);
}

// A name in UTF-8 opens as the options screen opens it: with characters code page 437 has, with
// ones it lacks, and long enough to be cut in the record.
TEST_F(PictureOutput, NamesInUtf8) {
  const std::string long_folder = "modèles d'un globe dont le nom dépasse le champ";
  fs::create_directory(dir_ / long_folder);
  for (const std::string& name :
       {std::string("café.dat"), std::string("地球.dat"), long_folder + "/café ☕.dat"}) {
    fs::copy_file(dir_ / "globe.dat", dir_ / name);
    const Outcome r = zel({"--output", "utf8.png", name});
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(picture("utf8.png").width, 1280) << name;
  }
}

// The picture's bytes reach the disk before it takes its name, both when the file is written
// unnamed and when it is named from the start (a link through /proc refused, as where /proc is
// missing): in the trace of the system calls an fsync comes after the last write and before the
// rename, and nothing is left beside the picture.
TEST_F(PictureOutput, TheBytesAreOnTheDiskBeforeTheName) {
  if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    std::vector<std::string> args = {
        "-f",        "-qq", "-o",
        "trace.txt", "-e",  "trace=write,fsync,fdatasync,linkat,rename,renameat,renameat2"};
    // strace makes every linkat fail with ENOENT without carrying it out, so zel has to take its
    // other way of writing the file.
    if (!unnamed) args.insert(args.end(), {"-e", "inject=linkat:error=ENOENT"});
    args.insert(args.end(),
                {std::string(ZEL_BIN_DIR) + "/zel", "--output", "synced.png", "globe.dat"});
    // LeakSanitizer cannot run under ptrace; in a sanitized build the traced zel goes without it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already in the environment are kept and this one is added at the end: "a=1" becomes
    // "a=1:detect_leaks=0".
    const std::string no_leaks = std::string("ASAN_OPTIONS=") +
                                 (asan != nullptr ? std::string(asan) + ":" : "") +
                                 "detect_leaks=0";
    const Outcome r = zel_test::run_child("/usr/bin/strace", args,
                                          {.dir = dir_.path(), .env = {"ZEL_SCRIPT", no_leaks}});
    // Only a failure that mentions ptrace skips the test, as where a container forbids tracing;
    // any other failure is caught by the assertion below.
    if (r.status != 0 && r.err.find("ptrace") != std::string::npos) {
      GTEST_SKIP() << "strace cannot trace here: " << r.err;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(dir_ / "trace.txt");
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) {
      // Without the process number -f puts first, when there is one.
      const size_t call = line.find_first_not_of("0123456789 ");
      // "1234 write(3, ..." becomes "write(3, ...", so the searches below can match from the start
      // of a call.
      calls.push_back(line.substr(call));
    }
    // The prefix covers rename, renameat and renameat2, and the ending leaves out calls that
    // failed.
    const auto renamed = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
      return c.starts_with("rename") && c.find("\"synced.png\"") != std::string::npos &&
             c.ends_with("= 0");
    });
    ASSERT_NE(renamed, calls.end()) << "no rename to synced.png";
    // Searches backwards from the rename, so the first match is the last write before it. Writes
    // to any descriptor count, not just the picture's.
    const auto last_write =
        std::find_if(std::make_reverse_iterator(renamed), calls.rend(),
                     [](const std::string& c) { return c.starts_with("write("); });
    ASSERT_NE(last_write, calls.rend()) << "no write before the rename";
    // base() of the reverse iterator is the call just after that write, so the range is exactly
    // what lies between the write and the rename. An fsync made earlier, with more bytes written
    // after it, does not count.
    const bool synced = std::any_of(last_write.base(), renamed, [](const std::string& c) {
      return (c.starts_with("fsync(") || c.starts_with("fdatasync(")) && c.ends_with("= 0");
    });
    EXPECT_TRUE(synced) << "no fsync between the last write and the rename";
    EXPECT_EQ(names(), (std::vector<std::string>{"globe.dat", "synced.png", "trace.txt"}));
    EXPECT_EQ(picture("synced.png").width, 1280);
    // The second pass has to start from the same folder, or its list of names and its picture
    // could be the first pass's.
    fs::remove(dir_ / "synced.png");
    fs::remove(dir_ / "trace.txt");
  }
}

TEST_F(PictureOutput, RefusalsSayWhyAndLeaveNoFile) {
  std::ofstream(dir_ / "garbage.dat") << "three\n";
  std::ofstream(dir_ / "dense.dat") << "1\n";
  ASSERT_EQ(::mkfifo((dir_ / "fifo.png").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Status 2 is for a command line zel does not accept, 1 for a file it cannot read or write. In
  // the messages ESC, BEL, a stray byte and a control character of two bytes each become one
  // question mark. Some literals are split so that two question marks followed by a slash or a
  // quote do not form a trigraph where a compiler still honours them.
  const Case cases[] = {
      {{"--output", "x.png", "missing.dat"},
       1,
       "File error: No such file or directory\nzel: missing.dat not loaded; no picture written\n"},
      {{"--output", "x.png", "garbage.dat"},
       1,
       "File error: line 1: expected the point count, found \"three\"\nzel: garbage.dat not "
       "loaded; no picture written\n"},
      {{"--output", "x.png", "--adapter", "vga", "globe.dat"},
       2,
       "zel: --adapter: bad value vga (ega, cga-high, cga-low or hercules, or 1 to 4) (see zel "
       "--help)\n"},
      {{"--output", "x.png", "--view", "north", "globe.dat"},
       2,
       "zel: --view: bad value north (-3600 to 3600 degrees, or front, back, left, right, top, "
       "bottom) "
       "(see zel --help)\n"},
      {{"--output", "x.jpg", "globe.dat"},
       2,
       "zel: --output: x.jpg does not end in .png, .gif, .svg, .hpgl or .plt; --output-format "
       "names the kind (see zel --help)\n"},
      {{"--wobble", "globe.dat"}, 2, "zel: unknown option '--wobble' (see zel --help)\n"},
      {{"--output", "no folder/x.png", "globe.dat"},
       1,
       "zel: cannot write no folder/x.png: No such file or directory\n"},
      {{"--output", "fifo.png", "globe.dat"},
       1,
       "zel: cannot write fifo.png: it is a FIFO, not a regular file\n"},
      {{"--output", "t.gif", "fifo.png"}, 1, ""},
      // Outside text in these messages never acts on the terminal.
      {{"--output", "no\x1b]0;t\x07\xff/x.png", "globe.dat"},
       1,
       "zel: cannot write no?]0;t?"
       "?/x.png: No such file or directory\n"},
      {{"--output", "x.png", "\xc2\x9bmissing.dat"},
       1,
       "File error: No such file or directory\nzel: ?missing.dat not loaded; no picture written\n"},
      {{"--wobble\xc2\x9b\xff", "globe.dat"},
       2,
       "zel: unknown option '--wobble??"
       "' (see zel --help)\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = zel(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
    // An empty err means that the text is not compared, only the status and the files left.
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(r.out, "");
    // The exact list, in sorted order, so a temporary file left by any refusal shows up as well as
    // a picture.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"dense.dat", "fifo.png", "garbage.dat", "globe.dat"}))
        << c.args[1];
  }
}

// A picture never replaces what it is drawn from: the model (by its name, through a link, a
// second hard link) or a file the mesh's import read, and the file stays as it was.
TEST_F(PictureOutput, AnOutputThatIsTheModelOrAFileItReadsIsRefused) {
  std::ofstream(dir_ / "c.obj") << "mtllib c.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl red\nf 1 2 3\n";
  std::ofstream(dir_ / "c.mtl") << "newmtl red\nKd 1 0 0\n";
  // The link's target is relative to the folder that holds the link, not to the test's working
  // folder.
  fs::create_symlink("globe.dat", dir_ / "pic.png");
  // A hard link has neither the model's name nor a link to follow; only the identity of the file
  // itself shows that the two are one.
  fs::create_hard_link(dir_ / "globe.dat", dir_ / "hard.svg");
  const std::string globe = dir_.text("globe.dat");
  const std::string obj = dir_.text("c.obj");
  const std::string mtl = dir_.text("c.mtl");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // --output-format lets a name such as c.obj get as far as this check; without it the ending
  // alone would be refused, with status 2.
  const Case cases[] = {
      {{"--output-format", "png", "--output", "globe.dat", "globe.dat"},
       "zel: cannot write globe.dat: it is globe.dat, the model drawn\n"},
      {{"--output", "pic.png", "globe.dat"},
       "zel: cannot write pic.png: it is globe.dat, the model drawn\n"},
      {{"--output", "hard.svg", "./globe.dat"},
       "zel: cannot write hard.svg: it is ./globe.dat, the model drawn\n"},
      {{"--output-format", "svg", "--output", "c.obj", "c.obj"},
       "zel: cannot write c.obj: it is c.obj, the model drawn\n"},
      {{"--output-format", "svg", "--output", "c.mtl", "c.obj"},
       "zel: cannot write c.mtl: it is c.mtl, which the model c.obj refers to\n"},
      // A page of a mesh reads it at its full resolution: its files are known there too.
      {{"--output-format", "svg", "--page", "a4", "--output", "c.mtl", "c.obj"},
       "zel: cannot write c.mtl: it is c.mtl, which the model c.obj refers to\n"},
      {{"--output-format", "hpgl", "--output", "c.mtl", "c.obj"},
       "zel: cannot write c.mtl: it is c.mtl, which the model c.obj refers to\n"},
      {{"--output-format", "hpgl", "--output", "c.obj", "c.obj"},
       "zel: cannot write c.obj: it is c.obj, the model drawn\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = zel(c.args);
    EXPECT_EQ(r.status, 1) << c.args[3];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(dir_.text("globe.dat"), globe);
    EXPECT_EQ(dir_.text("c.obj"), obj);
    EXPECT_EQ(dir_.text("c.mtl"), mtl);
  }
  // A rename onto pic.png would replace the link itself, leaving globe.dat and the list of names
  // as they were, so this needs a check of its own.
  EXPECT_TRUE(fs::is_symlink(dir_ / "pic.png"));
  EXPECT_EQ(names(),
            (std::vector<std::string>{"c.mtl", "c.obj", "globe.dat", "hard.svg", "pic.png"}));
}

// A folder is named in its refusal, whatever its name says it is.
TEST_F(PictureOutput, AFolderAsTheModelIsNamed) {
  // A model file's ending, no ending, a mesh's ending and one that belongs to neither: all must
  // lead to the same message.
  for (const char* name : {"folder.zel", "folder", "folder.obj", "folder.txt"}) {
    fs::create_directory(dir_ / name);
    const Outcome r = zel({"--output", "x.png", name});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.err, "File error: " + std::string(name) + ": Is a directory\nzel: " + name +
                         " not loaded; no picture written\n");
    EXPECT_FALSE(fs::exists(dir_ / "x.png"));
  }
}

TEST_F(PictureOutput, HelpVersionAndNoSdlWithoutAWindow) {
  const Outcome help = zel({"-h"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--adapter", "--ortho", "--perspective", "--output", "--view",
                             "--native", "--size", "--frames", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const Outcome version = zel({"-V"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match only at the very start, so this asks whether the output begins
  // with "zel ".
  EXPECT_EQ(version.out.rfind("zel ", 0), 0u);
  // The dynamic loader names every library it loads.
  const Outcome r = zel({"--output", "x.png", "globe.dat"});
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> env = {"ZEL_SCRIPT", "LD_DEBUG=libs"};
  const Outcome traced =
      zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", {"--output", "y.png", "globe.dat"},
                          {.dir = dir_.path(), .env = env});
  ASSERT_EQ(traced.status, 0);
  // Proves that the trace is there at all; without it the check for SDL below would pass on empty
  // output.
  EXPECT_NE(traced.err.find("libpng"), std::string::npos) << traced.err.substr(0, 400);
  EXPECT_EQ(traced.err.find("SDL"), std::string::npos);
}

TEST(MakeModel, HelpToStandardOutputAndTheSameGlobeAsAnObj) {
  const std::string program = std::string(ZEL_BIN_DIR) + "/zel_make_model";
  const Outcome help = zel_test::run_child(program, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: zel_make_model", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const Outcome obj = zel_test::run_child(program, {"--obj", "4", "5"});
  ASSERT_EQ(obj.status, 0) << obj.err;
  // globe_model(4, 5): a latitude circle of two points from point 3, then a meridian from the
  // south pole; records with colour 0 only move.
  const std::string model = zel_tools::globe_model(4, 5);
  EXPECT_EQ(obj.out, zel_tools::obj_of_model(model));
  // The comparison above relies on obj_of_model for its expected text. The first vertex, the south
  // pole, and the number of lines are therefore also checked against fixed values.
  EXPECT_EQ(obj.out.substr(0, obj.out.find('\n')), "v 0.000000 -100.000000 0.000000");
  size_t lines = 0;
  // The newline in the key limits matches to the start of a line. The very first line cannot
  // match, but it is a vertex, as checked above.
  for (size_t at = obj.out.find("\nl "); at != std::string::npos;
       at = obj.out.find("\nl ", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 3u);
}

}  // namespace
