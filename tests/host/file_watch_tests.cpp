#include "host/file_watch.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scratch_dir.h"

namespace {

using zel::host::FileWatch;

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Sleeps on the watch's descriptor, as a host does, until a notice waits or a while has passed.
bool notice_waits(const FileWatch& watch, int milliseconds) {
  pollfd p{watch.fd(), POLLIN, 0};
  return ::poll(&p, 1, milliseconds) == 1 && (p.revents & POLLIN);
}

std::unique_ptr<FileWatch> watch_of(const fs::path& path) {
  std::string error;
  auto watch = FileWatch::open(path.string(), error);
  EXPECT_TRUE(watch) << error;
  return watch;
}

TEST(FileWatch, WriteInPlaceIsAChange) {
  zel_test::ScratchDir dir("zel-watch");
  write(dir / "model.dat", "1\n0 0 0\n0\n");
  auto watch = watch_of(dir / "model.dat");
  ASSERT_TRUE(watch);
  EXPECT_FALSE(notice_waits(*watch, 0));
  EXPECT_FALSE(watch->take_change());
  write(dir / "model.dat", "2\n0 0 0\n1 1 1\n0\n");
  ASSERT_TRUE(notice_waits(*watch, 5000));
  EXPECT_TRUE(watch->take_change());
  // Taken once: the next look finds nothing new.
  EXPECT_FALSE(watch->take_change());
  EXPECT_FALSE(notice_waits(*watch, 0));
}

TEST(FileWatch, RenameOverIsAChangeAndTheTemporaryFileIsNot) {
  zel_test::ScratchDir dir("zel-watch");
  write(dir / "model.dat", "1\n0 0 0\n0\n");
  auto watch = watch_of(dir / "model.dat");
  ASSERT_TRUE(watch);
  write(dir / ".model.dat.swp", "2\n0 0 0\n1 1 1\n0\n");
  ASSERT_TRUE(notice_waits(*watch, 5000));
  EXPECT_FALSE(watch->take_change());
  fs::rename(dir / ".model.dat.swp", dir / "model.dat");
  ASSERT_TRUE(notice_waits(*watch, 5000));
  EXPECT_TRUE(watch->take_change());
}

TEST(FileWatch, OtherFilesAndReadsAreNoChange) {
  zel_test::ScratchDir dir("zel-watch");
  write(dir / "model.dat", "1\n0 0 0\n0\n");
  auto watch = watch_of(dir / "model.dat");
  ASSERT_TRUE(watch);
  write(dir / "model.dat.bak", "x");
  write(dir / "other.dat", "x");
  fs::rename(dir / "other.dat", dir / "model");
  std::string text;
  std::ifstream(dir / "model.dat") >> text;
  ASSERT_TRUE(notice_waits(*watch, 5000));
  EXPECT_FALSE(watch->take_change());
}

TEST(FileWatch, AFileMadeLaterIsAChange) {
  zel_test::ScratchDir dir("zel-watch");
  auto watch = watch_of(dir / "later.dat");
  ASSERT_TRUE(watch);
  write(dir / "later.dat", "1\n0 0 0\n0\n");
  ASSERT_TRUE(notice_waits(*watch, 5000));
  EXPECT_TRUE(watch->take_change());
}

TEST(FileWatch, ManyWritesBeforeALookAreOneChange) {
  zel_test::ScratchDir dir("zel-watch");
  auto watch = watch_of(dir / "model.dat");
  ASSERT_TRUE(watch);
  for (int i = 0; i < 200; ++i) write(dir / "model.dat", std::to_string(i));
  ASSERT_TRUE(notice_waits(*watch, 5000));
  EXPECT_TRUE(watch->take_change());
  EXPECT_FALSE(watch->take_change());
}

TEST(FileWatch, AFolderThatIsNotThereIsRefusedByName) {
  zel_test::ScratchDir dir("zel-watch");
  std::string error;
  const fs::path missing = dir / "no-such-folder" / "model.dat";
  EXPECT_FALSE(FileWatch::open(missing.string(), error));
  EXPECT_NE(error.find((dir / "no-such-folder").string()), std::string::npos) << error;
  EXPECT_FALSE(FileWatch::open((dir.path() / "").string(), error));
}

TEST(FileWatch, ANameWithoutAFolderIsWatchedInTheCurrentOne) {
  std::string error;
  auto watch = FileWatch::open("model.dat", error);
  EXPECT_TRUE(watch) << error;
}

}  // namespace
