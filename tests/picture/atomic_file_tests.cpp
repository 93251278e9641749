#include "picture/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using zel::picture::write_file_atomically;
using zel_test::ScratchDir;

std::vector<uint8_t> bytes_of(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(AtomicFile, WritesANewFileWithTheUsualPermissions) {
  ScratchDir dir;
  const mode_t mask = ::umask(022);
  std::string reason;
  const bool written = write_file_atomically((dir / "new.png").string(), bytes_of("abc"), reason);
  ::umask(mask);
  ASSERT_TRUE(written) << reason;
  EXPECT_EQ(contents(dir / "new.png"), "abc");
  EXPECT_EQ(mode_of(dir / "new.png"), 0644u);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"new.png"});
}

TEST(AtomicFile, ReplacesAFileAndKeepsItsPermissions) {
  ScratchDir dir;
  std::ofstream(dir / "old.png") << "the old picture, longer than the new";
  fs::permissions(dir / "old.png", fs::perms(0640));
  std::string reason;
  ASSERT_TRUE(write_file_atomically((dir / "old.png").string(), bytes_of("new"), reason)) << reason;
  EXPECT_EQ(contents(dir / "old.png"), "new");
  EXPECT_EQ(mode_of(dir / "old.png"), 0640u);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"old.png"});
}

TEST(AtomicFile, FollowsALinkAndKeepsIt) {
  ScratchDir dir;
  std::ofstream(dir / "target.png") << "old";
  fs::create_symlink("target.png", dir / "link.png");
  std::string reason;
  ASSERT_TRUE(write_file_atomically((dir / "link.png").string(), bytes_of("new"), reason))
      << reason;
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_EQ(contents(dir / "target.png"), "new");
}

TEST(AtomicFile, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
  ScratchDir dir;
  fs::create_directory(dir / "folder.png");
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {(dir / "folder.png").string(), "it is a folder, not a regular file"},
      // A FIFO without a reader would block an open for writing forever.
      {(dir / "fifo.png").string(), "it is a FIFO, not a regular file"},
      {"/dev/null", "it is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(write_file_atomically(c.path, bytes_of("x"), reason)) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.png"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"fifo.png", "folder.png"}));
}

TEST(AtomicFile, AMissingFolderIsTheSystemsReason) {
  ScratchDir dir;
  std::string reason;
  EXPECT_FALSE(write_file_atomically((dir / "none" / "x.png").string(), bytes_of("x"), reason));
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_TRUE(dir.names().empty());
}

// A full disk, as a limit on the size of any file this process writes.
TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoOther) {
  ScratchDir dir;
  std::ofstream(dir / "keep.png") << "the old picture";
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string reason;
  const bool written =
      write_file_atomically((dir / "keep.png").string(), std::vector<uint8_t>(5000, 7), reason);
  const bool new_written =
      write_file_atomically((dir / "new.png").string(), std::vector<uint8_t>(5000, 7), reason);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(written);
  EXPECT_FALSE(new_written);
  EXPECT_EQ(reason, "File too large");
  EXPECT_EQ(contents(dir / "keep.png"), "the old picture");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"keep.png"});
}

TEST(AtomicFile, TheLongestNameTheFolderAllows) {
  ScratchDir dir;
  const std::string name = std::string(251, 'n') + ".png";
  std::string reason;
  ASSERT_TRUE(write_file_atomically((dir / name).string(), bytes_of("x"), reason)) << reason;
  EXPECT_EQ(contents(dir / name), "x");
  EXPECT_EQ(dir.names(), std::vector<std::string>{name});
}

}  // namespace
