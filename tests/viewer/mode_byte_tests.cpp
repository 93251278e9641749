#include "viewer/mode_byte.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/setup_support.h"

namespace {

using setup_support::read_bytes;
using setup_support::ScratchDir;
using setup_support::viewer_like;
using setup_support::write_bytes;

TEST(ReadModeByte, TakesModesOneToFourAndOneForAnythingElse) {
  struct Case {
    unsigned char byte;
    int16_t mode;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {'2', 1}, {255, 1}};
  for (const Case& c : cases) {
    ScratchDir dir;
    auto bytes = viewer_like(5000);
    bytes[3285] = c.byte;
    write_bytes(dir / "zel", bytes);
    EXPECT_EQ(zel::read_mode_byte((dir / "zel").c_str()), c.mode) << int{c.byte};
  }
}

TEST(ReadModeByte, TakesOneWhenTheByteCannotBeRead) {
  ScratchDir dir;
  write_bytes(dir / "empty", {});
  auto short_file = viewer_like(3285);
  short_file[3284] = 3;
  write_bytes(dir / "short", short_file);
  std::filesystem::create_directory(dir / "directory");
  for (const char* name : {"empty", "short", "directory", "missing"}) {
    EXPECT_EQ(zel::read_mode_byte((dir / name).c_str()), 1) << name;
  }
}

TEST(ReadModeByte, ReadsTheLastByteOfAFileThatJustHoldsIt) {
  ScratchDir dir;
  auto bytes = viewer_like(3286);
  bytes[3285] = 3;
  write_bytes(dir / "zel", bytes);
  EXPECT_EQ(zel::read_mode_byte((dir / "zel").c_str()), 3);
}

int block_check(const std::filesystem::path& file) {
  return setup_support::run_in(".", std::string(ZEL_BIN_DIR) + "/zel_mode_block_check",
                               {file.string()})
      .status;
}

TEST(ModeBlockCheck, PassesTheBuiltViewerWithAnyMode) {
  const std::filesystem::path zel = std::string(ZEL_BIN_DIR) + "/zel";
  EXPECT_EQ(block_check(zel), 0);
  ScratchDir dir;
  auto bytes = read_bytes(zel);
  ASSERT_GT(bytes.size(), 3285u);
  bytes[3285] = 4;
  write_bytes(dir / "zel", bytes);
  EXPECT_EQ(block_check(dir / "zel"), 0);
  EXPECT_EQ(zel::read_mode_byte((dir / "zel").c_str()), 4);
}

TEST(ModeBlockCheck, FailsAFileWhoseOffsetIsNotInTheBlock) {
  const std::filesystem::path zel = std::string(ZEL_BIN_DIR) + "/zel";
  ScratchDir dir;
  auto bytes = read_bytes(zel);
  ASSERT_GT(bytes.size(), 3285u);
  bytes[3285] = 5;
  write_bytes(dir / "bad-mode", bytes);
  bytes[3285] = 1;
  bytes[3284] = 0;
  write_bytes(dir / "bad-block", bytes);
  write_bytes(dir / "empty", {});
  for (const char* name : {"bad-mode", "bad-block", "empty"}) {
    EXPECT_EQ(block_check(dir / name), 1) << name;
  }
  EXPECT_EQ(block_check(std::string(ZEL_BIN_DIR) + "/zelsetup"), 1) << "a program without it";
}

// A folder, a device without end or a text file is refused with one line naming it and why, and
// status 1; before, a folder or /dev/zero ended the check with an uncaught exception.
TEST(ModeBlockCheck, RefusesAnyOtherFileWithOneLine) {
  ScratchDir dir;
  write_bytes(dir / "notes.txt", std::vector<unsigned char>(5000, 'x'));
  struct Case {
    std::string path;
    std::string why;
  };
  const Case cases[] = {
      {dir.path().string(), "cannot be read: Is a directory"},
      {"/dev/zero", "is not a 64-bit ELF file"},
      {(dir / "notes.txt").string(), "is not a 64-bit ELF file"},
      {(dir / "missing").string(), "cannot be read"},
  };
  for (const Case& c : cases) {
    const zel_test::ChildResult r =
        zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel_mode_block_check", {c.path});
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_EQ(r.err, c.path + ": " + c.why + "\n");
  }
}

}  // namespace
