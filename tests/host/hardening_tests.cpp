// Bad input of every kind a user can give the program: each gets its own clear answer, and nothing
// crashes, hangs or changes what it must not. Bad model files are the loader tests'; cases other
// test files pin already are not repeated here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/script/script.h"
#include "tests/child_process.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/setup_support.h"

namespace {

using namespace zel::machine;
using zel_test::Image;
using namespace zel::host;
using zel_test::read_png;

namespace fs = std::filesystem;

const fs::path kBad = fs::path(ZEL_SOURCE_DIR) / "tests" / "fixtures" / "bad";

// The zel program itself, run as a user would run it.
using RunResult = zel_test::ChildResult;

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A scratch folder that a user without privileges may use too.
class Program : public testing::Test {
 protected:
  Program() { ::chmod(dir.path().c_str(), 0777); }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }

  // Runs zel with args in the scratch folder. env: NAME=value to set, or NAME alone to unset.
  // With as_nobody the program runs without root's privileges, so file permissions bind it.
  RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                bool as_nobody = false) const {
    return zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", args,
                               {.dir = dir.path(), .env = env, .as_nobody = as_nobody});
  }

  // Runs zel with a script.
  RunResult run_script(const std::string& script, const std::vector<std::string>& args,
                       bool as_nobody = false) const {
    write("script.txt", script);
    return run(args, {"ZEL_SCRIPT=script.txt"}, as_nobody);
  }

  // Whether the snapshot is a 640x350 frame with something drawn right of the readout strip.
  bool shows_a_model(const std::string& name) const {
    std::string error;
    const std::optional<Image> image = read_png((dir / name).string(), error);
    if (!image) {
      ADD_FAILURE() << error;
      return false;
    }
    if (image->width != 640 || image->height != 350) return false;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 160; x < image->width; ++x) {
        if (image->at(x, y) != 0) return true;
      }
    }
    return false;
  }

  setup_support::ScratchDir dir;
};

// SHOW, then a snapshot of the first frame; the script ends there, which ends the run.
constexpr const char* kShowAndSnap = "click 22 21\nsnap view.png\n";

TEST_F(Program, NamesWithSpacesOrNonAsciiBytesAreOneNameEach) {
  const std::string square = read_text(fs::path(ZEL_SOURCE_DIR) / "models" / "square.zel");
  for (const std::string name :
       {"my square.dat", " lead and trail ", "w\xc3\xbcrfel.dat", "\xe9t\xe9 \xff.dat"}) {
    SCOPED_TRACE(name);
    write(name, square);
    const RunResult r = run_script(kShowAndSnap, {name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(shows_a_model("view.png"));
    fs::remove(dir / name);
    fs::remove(dir / "view.png");
  }
}

TEST_F(Program, AFileTheUserMayNotReadIsReportedWithTheSystemsReason) {
  if (::geteuid() != 0 && ::access("/etc/shadow", R_OK) == 0) {
    GTEST_SKIP() << "this user reads every file: permissions cannot be tested";
  }
  write("locked.dat", read_text(fs::path(ZEL_SOURCE_DIR) / "models" / "square.zel"));
  ASSERT_EQ(::chmod((dir / "locked.dat").c_str(), 0), 0);
  const RunResult r = run_script("click 22 21\nkey\nclick 22 21\nkey\n", {"locked.dat"}, true);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "File error: Permission denied\n");
  EXPECT_EQ(r.out, "Data file name needed. Press any key...\n");
}

TEST_F(Program, ADirectoryAsTheModelIsReportedAndForgotten) {
  fs::create_directory(dir / "models.dat");
  const RunResult r = run_script("click 22 21\nkey\nclick 22 21\nkey\n", {"models.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "File error: models.dat: Is a directory\n");
  EXPECT_EQ(r.out, "Data file name needed. Press any key...\n");
}

// A named pipe that nobody writes must not hold the viewer: it reads as an empty file.
TEST_F(Program, APipeWithNoWriterIsAnEmptyFile) {
  ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0666), 0);
  const RunResult r = run_script("click 22 21\nkey\n", {"pipe.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "File error: line 1: the file ends before the point count\n");
}

TEST_F(Program, ABadModelFileIsReportedOnTheRealErrorStreamToo) {
  fs::copy_file(kBad / "garbage.dat", dir / "garbage.dat");
  const RunResult r = run_script("click 22 21\nkey\n", {"garbage.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The stream carries the screen's code page 437 as UTF-8: FFh is a no-break space and FEh a
  // small square; control codes show as question marks.
  EXPECT_EQ(r.err, "File error: line 1: expected the point count, found \"?ELF" +
                       std::string(6, '?') + "\xc2\xa0\xe2\x96\xa0" + std::string(4, '?') +
                       ">?\"\n");
}

// What the script reader quotes back never acts on the terminal, and a long word is cut.
TEST(ScriptWords, AreQuotedWithoutControlCodes) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[2J\n", "script: line 1: unknown command \"?[2J\""},
      {"move 1\x7f 2\n", "script: line 1: bad number \"1?\""},
      {"click " + std::string(30, '9') + " 1\n",
       "script: line 1: column " + std::string(24, '9') + "... outside 1..80"},
  };
  for (const auto& [script, message] : cases) {
    std::string error;
    EXPECT_FALSE(parse_script(script, error).has_value()) << script;
    EXPECT_EQ(error, message);
  }
}

// A script that cannot be read is no empty script: the run must not end as if it had succeeded.
TEST_F(Program, AScriptThatIsADirectoryIsRefused) {
  fs::create_directory(dir / "script.d");
  const RunResult r = run({}, {"ZEL_SCRIPT=script.d"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "script: cannot read \"script.d\": Is a directory\n");
}

// A standard descriptor left closed is /dev/null to the program: a script read through it is an
// empty script, used up at once. Before, the name pointed at nothing and the run ended refused.
TEST_F(Program, ClosedStandardDescriptorsAreOpenOnNullDevice) {
  for (const int fd : {0, 1, 2}) {
    SCOPED_TRACE(fd);
    const RunResult r =
        zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel", {},
                            {.dir = dir.path(),
                             .env = {"ZEL_SCRIPT=/proc/self/fd/" + std::to_string(fd)},
                             .closed = {fd}});
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

// A script is read up to 64 MiB: one larger, or one without end, is refused before the viewer
// starts, not read until memory runs out.
TEST_F(Program, AScriptLargerThan64MiBIsRefused) {
  { std::ofstream(dir / "large.txt") << ""; }
  fs::resize_file(dir / "large.txt", (std::uintmax_t{64} << 20) + 1);
  RunResult r = run({}, {"ZEL_SCRIPT=large.txt"});
  ASSERT_EQ(r.err, "script: \"large.txt\" is larger than 64 MiB\n");
  EXPECT_EQ(r.status, 2);
  r = run({}, {"ZEL_SCRIPT=/dev/zero"});
  EXPECT_EQ(r.err, "script: \"/dev/zero\" is larger than 64 MiB\n");
  EXPECT_EQ(r.status, 2);
  // Exactly 64 MiB is read: blank lines, then the end of the script ends the run.
  write("largest.txt", std::string(std::size_t{64} << 20, '\n'));
  r = run({}, {"ZEL_SCRIPT=largest.txt"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Two million commands take a few bytes each once read.
TEST(ScriptSize, CommandsAreCompact) {
  std::string text;
  for (int i = 0; i < 2'000'000; ++i) text += "wait\n";
  std::string error;
  const std::optional<Script> script = parse_script(text, error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->commands.size(), 2'000'000u);
  EXPECT_LE(script->commands.capacity() * sizeof(ScriptCommand), size_t{40} << 20);
}

// Outside text in a message never acts on the terminal: file names, script words and folders are
// shown with control codes (C0, DEL, C1) and bytes that are not UTF-8 as "?", names in quotes.
TEST_F(Program, MessagesShowOutsideTextWithoutControlCodes) {
  struct Case {
    const char* what;
    std::string script;  // empty: ZEL_SCRIPT names a missing file
    std::vector<std::string> env;
    std::string err;
  };
  const std::string title = "\x1b]0;owned\x07";
  const Case cases[] = {
      {"snap",
       "snap no/" + title + "\xff.png\n",
       {},
       "script: line 1: snap: cannot write \"no/?]0;owned??.png\": No such file or directory\n"},
      {"missing script",
       "",
       {"ZEL_SCRIPT=" + title},
       "script: cannot read \"?]0;owned?\": No such file or directory\n"},
      {"not taken", "click 22 21\nclick\t3\v4\n", {}, "script: line 2: \"click?3?4\" not taken\n"},
      {"unknown command",
       "\xc2\x9b"
       "2J\n",
       {},
       "script: line 1: unknown command \"?2J\"\n"},
      {"bad number", "move 1\xe2\x80 2\n", {}, "script: line 1: bad number \"1??\"\n"},
      {"font folder",
       "key\n",
       {"ZEL_FONT_DIR=/no/" + title},
       "zel: console font Uni2-VGA14.psf.gz not found (searched /no/?]0;owned?); install the "
       "Debian package console-setup-linux\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r;
    if (c.script.empty()) {
      r = run({}, c.env);
    } else {
      write("script.txt", c.script);
      std::vector<std::string> env = c.env;
      env.push_back("ZEL_SCRIPT=script.txt");
      r = run({}, env);
    }
    EXPECT_EQ(r.err, c.err);
    EXPECT_NE(r.status, 0);
  }
}

// A full disk under the model generator is named, not only told by the status.
TEST(MakeModel, AFailedWriteIsNamed) {
  const RunResult r = zel_test::run_child(std::string(ZEL_BIN_DIR) + "/zel_make_model", {},
                                          {.out_to = "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zel_make_model: cannot write the model: No space left on device\n");
}

// Memory that runs out outside the model's blocks (here a script of four million lines under a
// 48 MiB limit) ends the run with one line and status 1, not an abort. The sanitizers' runtime
// needs far more address space than any such limit leaves.
TEST_F(Program, NotEnoughMemoryIsOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address space limit leaves the sanitizers no room";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "an address space limit leaves the sanitizers no room";
#endif
#endif
  std::string script;
  for (int i = 0; i < 4'000'000; ++i) script += "wait\n";
  write("big.txt", script);
  const RunResult r = zel_test::run_child(
      std::string(ZEL_BIN_DIR) + "/zel", {},
      {.dir = dir.path(), .env = {"ZEL_SCRIPT=big.txt"}, .address_space = uint64_t{48} << 20});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zel: not enough memory\n");
}

// Without a window, SIGINT and SIGTERM end zel by the signal, as they end any command; here while
// its loader waits on a pipe whose writer sends nothing.
TEST_F(Program, WithAScriptAStopSignalEndsTheProcessByTheSignal) {
  ASSERT_EQ(::mkfifo((dir / "stalled.dat").c_str(), 0666), 0);
  const int writer = ::open((dir / "stalled.dat").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  write("script.txt", "click 22 21\nkey\n");
  for (const int signal : {SIGINT, SIGTERM}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      zel_test::child_detail::reset_signals();
      const int null = ::open("/dev/null", O_RDWR);
      if (null < 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(120);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::setenv("ZEL_SCRIPT", "script.txt", 1);
      const std::string zel = std::string(ZEL_BIN_DIR) + "/zel";
      ::execl(zel.c_str(), zel.c_str(), "stalled.dat", static_cast<char*>(nullptr));
      ::_exit(122);
    }
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(pid, signal);
    const std::optional<int> ended = zel_test::wait_child(pid, std::chrono::seconds(20));
    ASSERT_TRUE(ended) << "zel did not end on signal " << signal;
    const int status = *ended;
    ASSERT_TRUE(WIFSIGNALED(status)) << signal;
    EXPECT_EQ(WTERMSIG(status), signal);
  }
  ::close(writer);
}

TEST_F(Program, WithoutADisplayOrAScriptOneLineSaysWhatToDo) {
  const RunResult r =
      run({"cube.dat"}, {"DISPLAY", "WAYLAND_DISPLAY", "ZEL_SCRIPT", "SDL_VIDEODRIVER"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("zel: cannot open a window: ", 0), 0u) << r.err;
  // --output FILE first, the way most people want a picture without a window, then the script.
  const std::size_t output = r.err.find("; --output FILE writes a picture without one, and ");
  EXPECT_NE(output, std::string::npos) << r.err;
  EXPECT_GT(r.err.find("ZEL_SCRIPT=FILE runs zel without a window\n"), output) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

}  // namespace
