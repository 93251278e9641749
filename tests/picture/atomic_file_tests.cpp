#include "picture/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using zel::picture::NewFile;
using zel::picture::write_file_atomically;
using zel::picture::WriteStep;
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

// The device is a node of the test's own, made in its scratch folder (as root only; the machine's
// own /dev/null is never handed to the writer: a regression would rename a file over it).
TEST(AtomicFile, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
  ScratchDir dir;
  fs::create_directory(dir / "folder.png");
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  const bool device = ::mknod((dir / "null.png").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  struct Case {
    std::string path;
    std::string reason;
  };
  std::vector<Case> cases = {
      {(dir / "folder.png").string(), "it is a folder, not a regular file"},
      // A FIFO without a reader would block an open for writing forever.
      {(dir / "fifo.png").string(), "it is a FIFO, not a regular file"},
  };
  if (device) cases.push_back({(dir / "null.png").string(), "it is a device, not a regular file"});
  for (const NewFile how : {NewFile::unnamed_first, NewFile::named}) {
    for (const Case& c : cases) {
      std::string reason;
      EXPECT_FALSE(write_file_atomically(c.path, bytes_of("x"), reason, how)) << c.path;
      EXPECT_EQ(reason, c.reason) << c.path;
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.png"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
  std::vector<std::string> names = {"fifo.png", "folder.png"};
  if (device) {
    EXPECT_TRUE(fs::is_character_file(dir / "null.png"));
    names.push_back("null.png");
  }
  EXPECT_EQ(dir.names(), names);
  if (!device) GTEST_SKIP() << "the device case needs root, to make a device node";
}

// Both ways of making the new file give it the same permission: 0666 less the umask for a new
// file, and a replaced file's own, also one the umask would change (0666 stays 0666).
TEST(AtomicFile, BothWaysGiveTheSamePermissions) {
  struct Case {
    mode_t umask;
    std::optional<mode_t> old_mode;  // none: a new file
    mode_t mode;
  };
  const Case cases[] = {
      {022, std::nullopt, 0644}, {077, std::nullopt, 0600}, {0, std::nullopt, 0666},
      {022, 0666, 0666},         {077, 0644, 0644},         {022, 0600, 0600},
      {027, 0751, 0751},
  };
  for (const NewFile how : {NewFile::unnamed_first, NewFile::named}) {
    for (const Case& c : cases) {
      ScratchDir dir;
      const fs::path path = dir / "p.png";
      if (c.old_mode) {
        std::ofstream(path) << "old";
        ASSERT_EQ(::chmod(path.c_str(), *c.old_mode), 0);
      }
      const mode_t mask = ::umask(c.umask);
      std::string reason;
      const bool written = write_file_atomically(path.string(), bytes_of("new"), reason, how);
      ::umask(mask);
      ASSERT_TRUE(written) << reason;
      EXPECT_EQ(contents(path), "new");
      EXPECT_EQ(mode_of(path), c.mode)
          << (how == NewFile::named ? "named" : "unnamed") << ", umask " << c.umask;
      EXPECT_EQ(dir.names(), std::vector<std::string>{"p.png"});
    }
  }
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

// Where the signal test's child stops itself.
WriteStep stop_at = WriteStep::written;
int stop_signal = SIGTERM;

constexpr NewFile kBothWays[] = {NewFile::unnamed_first, NewFile::named};

const char* name_of(NewFile how) {
  return how == NewFile::named ? "named" : "unnamed first";
}

// The shell's `>` through a link: the link stays and the file it names is written, also when it
// names no file yet, through a chain of links relative to their own folders.
TEST(AtomicFile, ALinkThatNamesNoFileYetIsWrittenThroughAndKept) {
  for (const NewFile how : kBothWays) {
    SCOPED_TRACE(name_of(how));
    ScratchDir dir;
    fs::create_directory(dir / "pictures");
    fs::create_directory(dir / "links");
    fs::create_symlink("../pictures/new.png", dir / "links" / "second.png");
    fs::create_symlink("links/second.png", dir / "first.png");
    fs::create_symlink("absent.png", dir / "dangling.png");
    std::string reason;
    ASSERT_TRUE(write_file_atomically((dir / "first.png").string(), bytes_of("one"), reason, how))
        << reason;
    ASSERT_TRUE(
        write_file_atomically((dir / "dangling.png").string(), bytes_of("two"), reason, how))
        << reason;
    EXPECT_TRUE(fs::is_symlink(dir / "first.png"));
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "second.png"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.png"));
    EXPECT_EQ(contents(dir / "pictures" / "new.png"), "one");
    EXPECT_EQ(contents(dir / "absent.png"), "two");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"absent.png", "dangling.png", "first.png",
                                                     "links", "pictures"}));
  }
}

TEST(AtomicFile, LinksThatLeadNowhereAreRefusedAndKept) {
  ScratchDir dir;
  fs::create_symlink("loop-b.png", dir / "loop-a.png");
  fs::create_symlink("loop-a.png", dir / "loop-b.png");
  fs::create_symlink("no folder/x.png", dir / "lost.png");
  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"loop-a.png", "Too many levels of symbolic links"},
      {"lost.png", "No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(write_file_atomically((dir / c.name).string(), bytes_of("x"), reason)) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"loop-a.png", "loop-b.png", "lost.png"}));
}

// Runs `write` in a child process as the user nobody (when the tests run as root) and gives its
// exit status: 0 written, 1 refused with the reason in `reason`, else how it ended.
int as_nobody(const std::function<bool(std::string&)>& write, std::string& reason) {
  int answer[2];
  if (::pipe(answer) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(answer[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    std::string why;
    const bool written = write(why);
    if (::write(answer[1], why.data(), why.size()) < 0) ::_exit(4);
    ::_exit(written ? 0 : 1);
  }
  ::close(answer[1]);
  char buffer[256];
  ssize_t n;
  reason.clear();
  while ((n = ::read(answer[0], buffer, sizeof buffer)) > 0) reason.append(buffer, n);
  ::close(answer[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file the user may not write is refused as `>` refuses it, though the folder would let a
// rename replace it; one the user may write is replaced.
TEST(AtomicFile, AFileTheUserMayNotWriteIsRefused) {
  for (const NewFile how : kBothWays) {
    SCOPED_TRACE(name_of(how));
    ScratchDir dir;
    fs::permissions(dir.path(), fs::perms(0777));
    std::ofstream(dir / "read-only.png") << "kept";
    fs::permissions(dir / "read-only.png", fs::perms(0444));
    std::ofstream(dir / "others.png") << "kept too";
    fs::permissions(dir / "others.png", fs::perms(0644));
    std::ofstream(dir / "anyones.png") << "old";
    fs::permissions(dir / "anyones.png", fs::perms(0666));
    struct Case {
      const char* name;
      int status;
      const char* reason;
      const char* left;
    };
    const Case cases[] = {
        {"read-only.png", 1, "Permission denied", "kept"},
        {"others.png", 1, "Permission denied", "kept too"},
        {"anyones.png", 0, "", "new"},
    };
    for (const Case& c : cases) {
      const std::string path = (dir / c.name).string();
      std::string reason;
      const int status = as_nobody(
          [&](std::string& why) { return write_file_atomically(path, bytes_of("new"), why, how); },
          reason);
      EXPECT_EQ(status, c.status) << c.name;
      EXPECT_EQ(reason, c.reason) << c.name;
      EXPECT_EQ(contents(dir / c.name), c.left) << c.name;
    }
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"anyones.png", "others.png", "read-only.png"}));
  }
}

// A stop signal at any step of the write ends the program by that signal and leaves no new file;
// the old one stays as it was.
TEST(AtomicFile, AStopSignalDuringTheWriteLeavesNothingBehind) {
  for (const NewFile how : kBothWays) {
    for (const WriteStep at : {WriteStep::written, WriteStep::named}) {
      for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(testing::Message() << name_of(how) << ", signal " << signal << " when "
                                        << (at == WriteStep::named ? "named" : "written"));
        ScratchDir dir;
        std::ofstream(dir / "old.png") << "old";
        const pid_t pid = ::fork();
        if (pid == 0) {
          // As a program started from a terminal has it, also when this test runs where the
          // signal is ignored (a background job of a script).
          ::signal(signal, SIG_DFL);
          stop_at = at;
          stop_signal = signal;
          zel::picture::write_step_hook = [](WriteStep s) {
            if (s == stop_at) ::raise(stop_signal);
          };
          std::string reason;
          for (const char* name : {"old.png", "new.png"}) {
            write_file_atomically((dir / name).string(), std::vector<uint8_t>(100000, 1), reason,
                                  how);
          }
          ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"old.png"});
        EXPECT_EQ(contents(dir / "old.png"), "old");
      }
    }
  }
}

// Killed outright while the bytes are written, an unnamed file leaves nothing at all.
TEST(AtomicFile, KilledWhileWritingUnnamedLeavesNothing) {
  ScratchDir dir;
  const pid_t pid = ::fork();
  if (pid == 0) {
    zel::picture::write_step_hook = [](WriteStep s) {
      if (s == WriteStep::written) ::raise(SIGKILL);
    };
    std::string reason;
    write_file_atomically((dir / "new.png").string(), std::vector<uint8_t>(100000, 1), reason);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_TRUE(dir.names().empty());
}

// A program that handles or ignores the stop signals keeps its own way: the write goes on to its
// end, and afterwards the signals are as they were.
TEST(AtomicFile, AProgramsOwnSignalHandlingIsLeftAlone) {
  static volatile sig_atomic_t seen = 0;
  ScratchDir dir;
  const auto handler = [](int) { seen = 1; };
  std::signal(SIGTERM, handler);
  std::signal(SIGINT, SIG_IGN);
  zel::picture::write_step_hook = [](WriteStep s) {
    if (s == WriteStep::named) {
      ::raise(SIGTERM);
      ::raise(SIGINT);
    }
  };
  std::string reason;
  const bool written = write_file_atomically((dir / "new.png").string(), bytes_of("new"), reason);
  zel::picture::write_step_hook = nullptr;
  struct sigaction term {
  }, interrupt{};
  ::sigaction(SIGTERM, nullptr, &term);
  ::sigaction(SIGINT, nullptr, &interrupt);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  EXPECT_TRUE(written) << reason;
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(term.sa_handler, +handler);
  EXPECT_EQ(interrupt.sa_handler, SIG_IGN);
  EXPECT_EQ(contents(dir / "new.png"), "new");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"new.png"});
  // The writer's own handler is gone once the write is done.
  const bool again = write_file_atomically((dir / "new.png").string(), bytes_of("again"), reason);
  ::sigaction(SIGTERM, nullptr, &term);
  EXPECT_TRUE(again);
  EXPECT_EQ(term.sa_handler, SIG_DFL);
}

}  // namespace
