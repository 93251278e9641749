#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "setup/mode_argument.h"
#include "setup/mode_file.h"
#include "tests/setup_support.h"

namespace {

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
    EXPECT_EQ(zelsetup::mode_argument(c.text), c.value) << '"' << c.text << '"';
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

TEST(Zelsetup, WritesTheLastByteOfAFileThatJustHoldsIt) {
  ScratchDir dir;
  const auto before = viewer_like(3286);
  write_bytes(dir / "zel.exe", before);
  ASSERT_EQ(zelsetup(dir, {"4"}).status, 0);
  auto expected = before;
  expected[3285] = 4;
  EXPECT_EQ(read_bytes(dir / "zel.exe"), expected);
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

// A stream over a file of kViewerSize bytes whose writes fail as on a full disk.
ssize_t read_ones(void*, char* buffer, size_t size) {
  std::memset(buffer, 1, size);
  return static_cast<ssize_t>(size);
}
ssize_t fail_write(void*, const char*, size_t) {
  errno = ENOSPC;
  return -1;
}
int seek_anywhere(void*, off64_t*, int) {
  return 0;
}

TEST(PutModeByte, ReportsAWriteThatFails) {
  std::FILE* file = ::fopencookie(nullptr, "r+", {read_ones, fail_write, seek_anywhere, nullptr});
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(zelsetup::put_mode_byte(file, 2),
            "Could not write the mode into zel.exe: " + std::string(std::strerror(ENOSPC)) + "\n");
  std::fclose(file);
}

}  // namespace
