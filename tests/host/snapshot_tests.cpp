// Snapshots of a script are written whole beside their name, never into a FIFO, and say their
// pixel shape.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/child_process.h"
#include "tests/scratch_dir.h"
#include "tools/model_generator.h"

namespace {

namespace fs = std::filesystem;
using Outcome = zel_test::ChildResult;

class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(dir_ / "globe.dat") << zel_tools::globe_model(400, 1200); }

  Outcome run(const std::string& script) const {
    std::ofstream(dir_ / "script.txt") << script;
    return zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", {"globe.dat"},
                               {.dir = dir_.path(),
                                .env = {"ZEL_SCRIPT=script.txt"},
                                .timeout = std::chrono::seconds(20)});
  }

  std::vector<std::string> names() const { return dir_.names(); }

  zel_test::ScratchDir dir_;
};

TEST_F(Snapshot, AFifoIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo.png").c_str(), 0600), 0);
  const Outcome r = run("snap fifo.png\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "script: line 1: snap: cannot write \"fifo.png\": it is a FIFO, not a regular file\n");
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.png"));
}

// A full disk, as a limit on the size of the files the program may write: the old picture stays
// whole and no partial file is left.
TEST_F(Snapshot, AFailedWriteKeepsTheOldPictureAndLeavesNoOther) {
  std::ofstream(dir_ / "keep.png") << "the old picture";
  std::ofstream(dir_ / "script.txt") << "click 22 21\nsnap keep.png\n";
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 2000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // SIGXFSZ ignored, so that the write fails with EFBIG instead of ending the program.
  const Outcome r = zel_test::run_child(
      std::string(ZEL_BIN_DIR) + "/zel", {"globe.dat"},
      {.dir = dir_.path(), .env = {"ZEL_SCRIPT=script.txt"}, .ignored = {SIGXFSZ}});
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "script: line 2: snap: cannot write \"keep.png\": File too large\n");
  EXPECT_EQ(dir_.text("keep.png"), "the old picture");
  EXPECT_EQ(names(), (std::vector<std::string>{"globe.dat", "keep.png", "script.txt"}));
}

TEST_F(Snapshot, ReplacesAPictureAndStatesItsPixelShape) {
  std::ofstream(dir_ / "keep.png") << "the old picture";
  const Outcome r = run("click 22 21\nsnap keep.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::FILE* file = std::fopen((dir_ / "keep.png").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_uint_32 x = 0, y = 0;
  int unit = -1;
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_read_info(png, info);
    png_get_pHYs(png, info, &x, &y, &unit);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  EXPECT_EQ(x, 48u);  // EGA: 640x350 on a 4:3 screen
  EXPECT_EQ(y, 35u);
  EXPECT_EQ(unit, PNG_RESOLUTION_UNKNOWN);
  EXPECT_EQ(names(), (std::vector<std::string>{"globe.dat", "keep.png", "script.txt"}));
}

}  // namespace
