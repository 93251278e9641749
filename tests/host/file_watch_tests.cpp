#include "host/file_watch.h"

#include <poll.h>
#include <sys/stat.h>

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

// Looks for a change as a host does, every few milliseconds, until one is seen or a while has
// passed: a folder made again is only watched again at a look.
bool change_within(FileWatch& watch, int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 10) {
    if (watch.take_change()) return true;
    ::poll(nullptr, 0, 10);
  }
  return false;
}

TEST(FileWatch, AFileGoneIsAChangeOnceAndItsReturnAnother) {
  zel_test::ScratchDir dir("zel-watch");
  write(dir / "model.dat", "1\n0 0 0\n0\n");
  write(dir / "moved.dat", "1\n0 0 0\n0\n");
  auto removed = watch_of(dir / "model.dat");
  auto moved = watch_of(dir / "moved.dat");
  ASSERT_TRUE(removed && moved);
  fs::remove(dir / "model.dat");
  fs::rename(dir / "moved.dat", dir / "moved.dat.old");
  EXPECT_TRUE(change_within(*removed, 5000));
  EXPECT_TRUE(change_within(*moved, 5000));
  EXPECT_FALSE(change_within(*removed, 100));
  write(dir / "model.dat", "2\n0 0 0\n1 1 1\n0\n");
  EXPECT_TRUE(change_within(*removed, 5000));
}

// A folder or a FIFO made in the file's place, in one look with the file's removal or in the next:
// a change, for the viewer to say why it cannot read it; so is a link made where the file was.
TEST(FileWatch, WhatTakesTheFilesPlaceIsAChange) {
  zel_test::ScratchDir dir("zel-watch");
  write(dir / "other.dat", "1\n0 0 0\n0\n");
  const auto replace = [&](const fs::path& model, int kind) {
    if (kind == 0) fs::create_directory(model);
    if (kind == 1) {
      ASSERT_EQ(::mkfifo(model.c_str(), 0600), 0);
    }
    if (kind == 2) fs::create_symlink("other.dat", model);
  };
  for (int kind = 0; kind < 3; ++kind) {
    for (const bool one_look : {true, false}) {
      SCOPED_TRACE(std::to_string(kind) + (one_look ? " in one look" : " in two looks"));
      const fs::path model = dir / ("model" + std::to_string(kind) + (one_look ? "a" : "b"));
      write(model, "1\n0 0 0\n0\n");
      auto watch = watch_of(model);
      ASSERT_TRUE(watch);
      fs::remove(model);
      if (!one_look) {
        EXPECT_TRUE(change_within(*watch, 5000)) << "the file gone";
      }
      replace(model, kind);
      EXPECT_TRUE(change_within(*watch, 5000)) << "what took its place";
      EXPECT_FALSE(change_within(*watch, 100));
    }
  }
}

// The way some editors save: the file renamed away, a new one written in its place. Seen in one
// look, that is one change and the file is not gone.
TEST(FileWatch, RenamedAwayThenWrittenAgainIsOneChange) {
  zel_test::ScratchDir dir("zel-watch");
  write(dir / "model.dat", "1\n0 0 0\n0\n");
  auto watch = watch_of(dir / "model.dat");
  ASSERT_TRUE(watch);
  fs::rename(dir / "model.dat", dir / "model.dat~");
  write(dir / "model.dat", "2\n0 0 0\n1 1 1\n0\n");
  ASSERT_TRUE(notice_waits(*watch, 5000));
  EXPECT_TRUE(change_within(*watch, 5000));
  EXPECT_FALSE(change_within(*watch, 100));
}

// The folder removed and made again: its going is a change (the file is gone), and once it is
// back the file is watched again, whether it was written before the next look or after.
TEST(FileWatch, AFolderRemovedAndMadeAgainIsWatchedAgain) {
  zel_test::ScratchDir dir("zel-watch");
  fs::create_directory(dir / "models");
  write(dir / "models" / "model.dat", "1\n0 0 0\n0\n");
  auto watch = watch_of(dir / "models" / "model.dat");
  ASSERT_TRUE(watch);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(dir / "models");
    EXPECT_TRUE(change_within(*watch, 5000));
    EXPECT_FALSE(change_within(*watch, 100));
    fs::create_directory(dir / "models");
    if (round == 0) {
      EXPECT_FALSE(change_within(*watch, 100));  // the folder alone
    }
    write(dir / "models" / "model.dat", "2\n0 0 0\n1 1 1\n0\n");
    EXPECT_TRUE(change_within(*watch, 5000));
    write(dir / "models" / "model.dat", "3\n0 0 0\n1 1 1\n2 2 2\n0\n");
    EXPECT_TRUE(change_within(*watch, 5000));
  }
}

// A link is followed to the file it names: a write of that file, by its own name or through the
// link, is a change; so is the link made to name another file, whose writes are changes from then
// on, and not those of the first.
TEST(FileWatch, ALinkIsFollowedToItsFile) {
  zel_test::ScratchDir dir("zel-watch");
  fs::create_directory(dir / "models");
  write(dir / "models" / "first.dat", "1\n0 0 0\n0\n");
  write(dir / "models" / "second.dat", "1\n0 0 0\n0\n");
  fs::create_symlink("models/first.dat", dir / "model.dat");
  auto watch = watch_of(dir / "model.dat");
  ASSERT_TRUE(watch);
  write(dir / "models" / "first.dat", "by its name");
  EXPECT_TRUE(change_within(*watch, 5000));
  write(dir / "model.dat", "through the link");
  EXPECT_TRUE(change_within(*watch, 5000));
  write(dir / "models" / ".first.dat.swp", "renamed over");
  fs::rename(dir / "models" / ".first.dat.swp", dir / "models" / "first.dat");
  EXPECT_TRUE(change_within(*watch, 5000));
  // As `ln -sfn` does it: a new link renamed over the old one.
  fs::create_symlink("models/second.dat", dir / ".model.dat.new");
  fs::rename(dir / ".model.dat.new", dir / "model.dat");
  EXPECT_TRUE(change_within(*watch, 5000));
  write(dir / "models" / "first.dat", "no longer the model");
  EXPECT_FALSE(change_within(*watch, 200));
  write(dir / "models" / "second.dat", "the model now");
  EXPECT_TRUE(change_within(*watch, 5000));
}

TEST(FileWatch, ALinkToAFileInAnotherFolderThatIsRemoved) {
  zel_test::ScratchDir dir("zel-watch");
  fs::create_directory(dir / "elsewhere");
  write(dir / "elsewhere" / "model.dat", "1\n0 0 0\n0\n");
  fs::create_symlink((dir / "elsewhere" / "model.dat").string(), dir / "model.dat");
  auto watch = watch_of(dir / "model.dat");
  ASSERT_TRUE(watch);
  fs::remove_all(dir / "elsewhere");
  EXPECT_TRUE(change_within(*watch, 5000));
  fs::create_directory(dir / "elsewhere");
  write(dir / "elsewhere" / "model.dat", "2\n0 0 0\n1 1 1\n0\n");
  EXPECT_TRUE(change_within(*watch, 5000));
}

}  // namespace
