/*
 * Checks how a model's text becomes the viewer's global points and line records, and what the user
 * sees when it cannot. The fixture writes text to a scratch file, wraps the path in a line-input
 * record and calls loadfile; the helpers then copy the globals into plain values to compare. A
 * load ends in one of three ways: 0 with a new model, -1 with a message, a key wait and the
 * previous model untouched, or a ProgramExit when memory fails. The result depends on the display
 * mode, so a mode has to be set before each load; the fixture starts in mode 1. The last tests
 * feed the loader from a named pipe, with a second thread or the host deciding how the read ends.
 */
#include "viewer/loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "machine/program_exit.h"
#include "tests/scratch_dir.h"
#include "tests/test_machine.h"
#include "tools/model_generator.h"
#include "viewer/display_modes.h"
#include "viewer/model.h"
#include "viewer/options_screen.h"
#include "viewer/platform/console.h"

namespace {

using namespace zel::machine;

using zel::LineRecord;
using zel::Point3;

// Four points, then five line records of a point number and a colour. The first record has colour
// 0 and only sets the start; the other four draw the sides and come back to point 1.
constexpr const char* kSquare = "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n5\n1 0\n2 1\n3 1\n4 1\n1 1\n";

// The model as plain values, which compare and print.
using Xyz = std::array<int, 3>;
using Record = std::pair<int, int>;

// The values are copied, so a test can keep them across a later load that replaces the global
// arrays.
std::vector<Xyz> loaded_points() {
  std::vector<Xyz> result;
  for (int k = 0; k < zel::np; ++k)
    result.push_back({zel::points[k].x, zel::points[k].y, zel::points[k].z});
  return result;
}
// Point numbers are kept as stored, counted from 1, while the arrays themselves are indexed from
// 0.
std::vector<Record> loaded_lines() {
  std::vector<Record> result;
  for (int k = 0; k < zel::nl; ++k) result.emplace_back(zel::lines[k].point, zel::lines[k].colour);
  return result;
}

// The source line that holds `text` in a file of the source tree, or 0.
int source_line_of(const std::string& file, const std::string& text) {
  // A file that cannot be opened also gives 0, since the first getline fails. Only the first line
  // that holds the text is found.
  std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/" + file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.find(text) != std::string::npos) return number;
  }
  return 0;
}

void* no_block(std::size_t) {
  return nullptr;
}
// Leaves the old block alone and returns null, as realloc does when it fails.
void* no_resize(void*, std::size_t) {
  return nullptr;
}

// A machine with the options screen's FILE hot spot at column 17, row 17, a mode set, and model
// files written to a folder of the test's own.
class Loader : public testing::Test {
 protected:
  Loader() {
    // The loader's texts are placed relative to this spot: the progress text at column 27, row 19
    // is ten columns to the right and two rows down.
    hotspots[7] = {17, 17, 3};
    zel::gmode(1);
  }
  // Members are destroyed after this body, so the model is freed while the machine still exists.
  ~Loader() override {
    zel::free_model();
    zel::loader_heap = saved_heap;
  }

  std::string write(const std::string& text) {
    // The counter gives every call a new name, so writing a second model never changes the first.
    const std::string path = (dir / ("m" + std::to_string(files++) + ".dat")).string();
    // Binary mode keeps CR and LF as the test wrote them. The stream is a temporary and closes at
    // the end of the statement, so the text is in the file before anyone loads it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // loadfile on the file at `path`, through a line-input record as the options screen fills it.
  int16_t load_path(const std::string& path, int16_t persp = 0) {
    std::string record;
    // The record's first byte is 37, the second holds the length of the path, and the path itself
    // starts at the third, closed by a zero byte.
    record += static_cast<char>(37);
    record += static_cast<char>(path.size());
    record += path;
    record += '\0';
    return zel::loadfile(record.data(), hotspots, persp);
  }
  int16_t load(const std::string& text, int16_t persp = 0) { return load_path(write(text), persp); }

  // Runs `body`, which must end the program; returns the exit status.
  template <typename Body>
  int exit_status(Body body) {
    // The program's end arrives as a ProgramExit exception, which keeps the test process running.
    // A body that returns normally counts as a failure and gives -1.
    try {
      body();
    } catch (const ProgramExit& e) {
      return e.status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }

  zel_test::TestMachine tm;
  zel::Hotspot hotspots[zel::kHotspots]{};
  zel_test::ScratchDir dir{"zel-loader"};
  int files = 0;
  // Taken when the fixture is built, before a test can put failing functions in, so it is the heap
  // to go back to.
  zel::LoaderHeap saved_heap = zel::loader_heap;
};

TEST_F(Loader, SquareOfTheWorkedExample) {
  struct Case {
    int16_t mode, persp;
    float scale;
    int16_t v;  // the points become (-v, -v, 0), (v, -v, 0), (v, v, 0), (-v, v, 0)
  };
  // The scale is half the view's width over the box's half-diagonal. In mode 1 that is 240 /
  // 0.70711 = 339.411, and 0.5 times that is 169.7, truncated to 169. Mode 3 has 120 in place of
  // 240, which gives 84.85 and so 84. Perspective uses a slightly smaller scale: 334.793 * 0.5 =
  // 167.4, so 167.
  const Case cases[] = {{1, 0, 339.41125f, 169}, {1, 1, 334.79321f, 167}, {3, 0, 169.705627f, 84}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " persp " << c.persp);
    zel::gmode(c.mode);
    ASSERT_EQ(load(kSquare, c.persp), 0);
    EXPECT_FLOAT_EQ(zel::scale, c.scale);
    // After a load the three lo values hold the centre of the box and the three hi values its
    // half-extents, not the lowest and highest coordinates.
    EXPECT_EQ(zel::xlo, 0.5f);
    EXPECT_EQ(zel::ylo, 0.5f);
    EXPECT_EQ(zel::zlo, 0.0f);
    EXPECT_EQ(zel::xhi, 0.5f);
    EXPECT_EQ(zel::yhi, 0.5f);
    EXPECT_EQ(zel::zhi, 0.0f);
    const int16_t v = c.v;
    const std::vector<Xyz> expected = {
        {int16_t(-v), int16_t(-v), 0}, {v, int16_t(-v), 0}, {v, v, 0}, {int16_t(-v), v, 0}};
    EXPECT_EQ(loaded_points(), expected);
    const std::vector<Record> records = {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {1, 1}};
    EXPECT_EQ(loaded_lines(), records);
    ASSERT_NE(zel::pixel, nullptr);
  }
}

TEST_F(Loader, BoxDoesNotDependOnTheOrderOfThePoints) {
  // In one order each x is a new highest value, in the other each is a new lowest, so a search
  // that tests only one end per point would get one of the two boxes wrong.
  const std::string rising = "4\n-3 1 2\n-1 5 0\n0.5 -2 7\n4 0 1\n1\n1 1\n";
  const std::string falling = "4\n4 0 1\n0.5 -2 7\n-1 5 0\n-3 1 2\n1\n1 1\n";
  ASSERT_EQ(load(rising, 1), 0);
  const float box[7] = {zel::xlo, zel::ylo, zel::zlo, zel::xhi, zel::yhi, zel::zhi, zel::scale};
  std::vector<Xyz> first = loaded_points();
  ASSERT_EQ(load(falling, 1), 0);
  const float again[7] = {zel::xlo, zel::ylo, zel::zlo, zel::xhi, zel::yhi, zel::zhi, zel::scale};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(box[i], again[i]) << "value " << i;
  // x runs from -3 to 4: the centre is (-3 + 4) / 2 = 0.5 and the half-extent 4 - 0.5 = 3.5.
  EXPECT_EQ(box[0], 0.5f);
  EXPECT_EQ(box[3], 3.5f);
  const std::vector<Xyz> reversed(first.rbegin(), first.rend());
  EXPECT_EQ(loaded_points(), reversed);
}

TEST_F(Loader, NumbersMaySplitOverLinesAtWill) {
  ASSERT_EQ(load(kSquare), 0);
  const std::vector<Xyz> points = loaded_points();
  const std::vector<Record> records = loaded_lines();
  // Each text spells the same square. Any white space separates numbers, including tabs, form
  // feeds and vertical tabs. Counts and point numbers may have a plus sign or leading zeros, and
  // coordinates may also be written as 1. or .0 or with an exponent.
  const std::string layouts[] = {
      "4 0 0 0 1 0 0 1 1 0 0 1 0 5 1 0 2 1 3 1 4 1 1 1",
      "4\r\n0\t0 0\r\n1 0\n0 1\n\n1 0 0\r\n1 0 5 1\n0 2 1 3 1 4 1 1 1",
      "  \n 4\f0\v0 0 1 0 0 1 1 0 0 1 0 5 1 0 2 1 3 1 4 1 1 1\n\n\n",
      "+4 0.0 0e0 -0 1. .0 0 1.0 1E0 000 0 +1e-0 0 5 01 0 2 +1 3 1 4 1 1 1",
      // Nothing after the last record is read.
      "4 0 0 0 1 0 0 1 1 0 0 1 0 5 1 0 2 1 3 1 4 1 1 1 and then some words, 7 8 9",
  };
  for (const std::string& text : layouts) {
    SCOPED_TRACE(text);
    ASSERT_EQ(load(text), 0);
    EXPECT_EQ(loaded_points(), points);
    EXPECT_EQ(loaded_lines(), records);
  }
}

TEST_F(Loader, StoresTheModeColourOfEveryRecord) {
  struct Case {
    int16_t mode;
    std::vector<int16_t> colours;  // of the file colours 0, 1, 5, 15, 16, 17, -1, 12
  };
  // Mode 1 keeps the low four bits: 16 becomes 0, 17 becomes 1 and -1 becomes 15. Modes 2 and 4
  // store the number unchanged. Mode 3 has colours up to 3: 5 becomes 1 and 15 becomes 3, but 12,
  // whose low two bits are 0, becomes 3 and so stays visible, while 16 becomes 0.
  const Case cases[] = {{1, {0, 1, 5, 15, 0, 1, 15, 12}},
                        {2, {0, 1, 5, 15, 16, 17, -1, 12}},
                        {3, {0, 1, 1, 3, 0, 1, 3, 3}},
                        {4, {0, 1, 5, 15, 16, 17, -1, 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    zel::gmode(c.mode);
    ASSERT_EQ(load("2 0 0 0 1 1 1 8 1 0 2 1 1 5 2 15 1 16 2 17 1 -1 2 12"), 0);
    ASSERT_EQ(zel::nl, 8);
    for (int k = 0; k < 8; ++k) {
      // The records name points 1 and 2 in turn, so a record stored out of place shows up in its
      // point number as well.
      EXPECT_EQ(zel::lines[k].point, k % 2 + 1);
      EXPECT_EQ(zel::lines[k].colour, c.colours[k]) << "record " << k + 1;
    }
  }
}

TEST_F(Loader, CoincidentPointsBecomeTheOrigin) {
  for (const int16_t persp : {0, 1}) {
    ASSERT_EQ(load("3 2.5 -1 7 2.5 -1 7 2.5 -1 7 2 1 0 3 1", persp), 0);
    // The box has no size, so there is nothing to divide the view's width by; a scale of 0 then
    // puts every point at the origin, in both projections.
    EXPECT_EQ(zel::scale, 0.0f);
    EXPECT_EQ(loaded_points(), (std::vector<Xyz>{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
  }
}

TEST_F(Loader, ExtremeCoordinatesStayInTheViewport) {
  struct Case {
    const char* text;
    std::vector<Xyz> points;
  };
  // In the first case the full width, 6.8e38, is beyond a 32-bit real although the half-extent is
  // not. In the case of 2e-44 the half-extent is about 1e-44, and 240 over that is some 2.4e46,
  // too large for a 32-bit real.
  const Case cases[] = {
      // The widest box a 32-bit real allows.
      {"2 -3.4e38 0 0 3.4e38 0 0 1 1 1", {{-240, 0, 0}, {240, 0, 0}}},
      // A box wholly beyond 1e30.
      {"2 2e30 0 0 4e30 0 0 1 1 1", {{-240, 0, 0}, {240, 0, 0}}},
      {"2 -4e30 0 0 -2e30 0 0 1 1 1", {{-240, 0, 0}, {240, 0, 0}}},
      // A box too small for its scale to be a 32-bit real.
      {"2 0 0 0 2e-44 0 0 1 1 1", {{-240, 0, 0}, {240, 0, 0}}},
      // Values below the smallest 32-bit real are 0.
      {"2 0 0 0 1e-60 1 0 1 1 1", {{0, -240, 0}, {0, 240, 0}}},
  };
  // Truncation may take the last unit off a coordinate at the edge.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(load(c.text), 0);
    const std::vector<Xyz> points = loaded_points();
    ASSERT_EQ(points.size(), c.points.size());
    for (size_t k = 0; k < points.size(); ++k) {
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(points[k][axis], c.points[k][axis], 1) << "point " << k + 1 << " axis " << axis;
      }
    }
  }
}

// The centre of 12345 and 12345.0107421875 rounds to a 32-bit real nearer the upper end: 5 units
// of the last place above it, 6 below. The half-extents take the longer reach, so that the low end
// lands at -240 rather than at -288 clamped, and the picture stays the model's shape (6 to 5).
TEST_F(Loader, ACentreRoundedTowardOneEndKeepsTheShape) {
  const std::string text = "2 / 12345 0 0 / 12345.0107421875 0 0 / 2 / 1 0 / 2 1";
  std::string spaced = text;
  for (char& c : spaced) {
    // The slashes only make the text above readable; the loader gets line ends in their place.
    if (c == '/') c = '\n';
  }
  struct Case {
    int16_t persp;
    std::vector<Xyz> points;
  };
  // One unit of the last place at 12345 is 1/1024. The ends lie 11 units apart, and the middle at
  // 5.5 rounds to 6. The scale is 240 / (6/1024) = 40960, so the upper end, 5 units away, lands at
  // 200. In perspective the reach is 236.7 rather than 240, and 5/6 of it is 197.3, so 197.
  const Case cases[] = {{0, {{-240, 0, 0}, {200, 0, 0}}}, {1, {{-236, 0, 0}, {197, 0, 0}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persp);
    ASSERT_EQ(load(spaced, c.persp), 0);
    EXPECT_EQ(loaded_points(), c.points);
    EXPECT_FLOAT_EQ(zel::xlo, 12345.005859375f);
    EXPECT_FLOAT_EQ(zel::xhi, 0.005859375f);
  }
}

TEST_F(Loader, ProgressTextIsClearedAndTheCursorPutBack) {
  zel::gotoxy(5, 3);
  ASSERT_EQ(load(kSquare), 0);
  // These ten columns held the progress text, which is exactly ten characters long.
  EXPECT_EQ(tm.text_at(27, 19, 10), std::string(10, ' '));
  EXPECT_EQ(zel::wherex(), 5);
  EXPECT_EQ(zel::wherey(), 3);
  EXPECT_EQ(tm.host.key_waits, 0);
  EXPECT_EQ(tm.err, "");
}

TEST_F(Loader, MissingFileIsReportedOnTheBlankedScreen) {
  ASSERT_EQ(load(kSquare), 0);
  const Point3* model = zel::points;
  const std::vector<Xyz> points = loaded_points();
  zel::gotoxy(1, 1);
  zel::cputs("OPTIONS");
  // The key has to be queued before the load, because the error message waits for one.
  tm.host.keys.push_back('q');

  EXPECT_EQ(load_path((dir / "absent.dat").string()), -1);

  const std::string reason = "File error: No such file or directory";
  // The reason starts at column 37, where the ten characters of progress text from column 27 end.
  EXPECT_EQ(tm.text_at(37, 19, static_cast<int>(reason.size()) + 1), reason + " ");
  EXPECT_EQ(tm.text_at(1, 20, 19), "  Press any key... ");
  // The word written before the load is gone, which shows that the whole screen was blanked and
  // not only the message's own row.
  EXPECT_EQ(tm.text_at(1, 1, 7), "       ");
  EXPECT_EQ(tm.text_at(27, 19, 10), "          ");
  EXPECT_EQ(tm.attribute_at(1, 1), 0x07);
  EXPECT_EQ(tm.err, reason + "\n");
  EXPECT_EQ(tm.host.key_waits, 1);
  EXPECT_TRUE(tm.host.keys.empty());
  // The prompt takes 18 columns, its two leading blanks included, so the cursor rests at column
  // 19.
  EXPECT_EQ(zel::wherex(), 19);
  EXPECT_EQ(zel::wherey(), 20);
  // The same address, not merely equal values: a failed load must not have replaced the model's
  // block.
  EXPECT_EQ(zel::points, model);
  EXPECT_EQ(loaded_points(), points);
}

TEST_F(Loader, UnreadableFileIsReportedWithTheSystemsReason) {
  ASSERT_EQ(load(kSquare), 0);
  const std::vector<Xyz> points = loaded_points();
  tm.host.keys.push_back(' ');
  // The path names a folder. It exists, so the message has to give the system's reason for this
  // case and not the one for an absent file.
  EXPECT_EQ(load_path(dir.path().string()), -1);
  EXPECT_EQ(tm.err, "File error: Is a directory\n");
  EXPECT_EQ(tm.text_at(1, 20, 18), "  Press any key...");
  EXPECT_EQ(loaded_points(), points);
}

TEST_F(Loader, ZeroCountIsOutOfMemory) {
  // Either count may be 0, with or without text after it. A zero is within the accepted range, so
  // the file is not refused with -1; the program ends with status 1.
  for (const char* text : {"0\n5\n1 0\n", "0", "2 0 0 0 1 1 1 0", "2 0 0 0 1 1 1 0 zzz"}) {
    SCOPED_TRACE(text);
    tm.out.clear();
    zel::gotoxy(3, 4);
    EXPECT_EQ(exit_status([&] { load(text); }), 1);
    EXPECT_EQ(tm.out, "OUT OF MEMORY\n");
    // The progress text is not cleared on this way out: its ten characters are followed directly
    // by the thirteen of the message.
    EXPECT_EQ(tm.text_at(27, 19, 23), "LOADING...OUT OF MEMORY");
    EXPECT_EQ(tm.host.key_waits, 0);
  }
}

TEST_F(Loader, NoBlockIsOutOfMemory) {
  const std::string path = write(kSquare);
  // The text is already in its file, so only the loader meets the failing allocator; the
  // destructor puts the real one back.
  zel::loader_heap.allocate = no_block;
  EXPECT_EQ(exit_status([&] { load_path(path); }), 1);
  EXPECT_EQ(tm.out, "OUT OF MEMORY\n");
}

TEST_F(Loader, FailedShrinkOrPixelBlockIsAnAssertionReport) {
  struct Case {
    const char* condition;
    void* (*allocate)(std::size_t);
    void* (*resize)(void*, std::size_t);
  };
  // The pixel block is the third allocation of a load.
  static int allocations;
  // A lambda without captures converts to the plain function pointer that the heap needs. The
  // counter is static so that the lambda can reach it without a capture.
  const auto third_fails = [](std::size_t size) -> void* {
    return ++allocations == 3 ? nullptr : std::malloc(size);
  };
  const Case cases[] = {
      {"points != 0", zel::loader_heap.allocate, no_resize},
      {"pixel != 0", third_fails, zel::loader_heap.resize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    const std::string path = write(kSquare);
    tm.err.clear();
    // The count starts again for each case, since the third allocation is counted from the start
    // of one load.
    allocations = 0;
    zel::loader_heap = {c.allocate, c.resize};
    EXPECT_EQ(exit_status([&] { load_path(path); }), 3);
    // The working heap returns before the model is freed, and the next case starts with no model
    // left over from a load that was cut short.
    zel::loader_heap = saved_heap;
    zel::free_model();
    // The report holds the line of the failing check, so the test looks it up in the source and
    // keeps working when the loader is edited. The call and its condition must stand together on
    // one source line to be found.
    const int line = source_line_of("viewer/loader.cpp",
                                    std::string("assertion_failed(\"") + c.condition + "\")");
    ASSERT_NE(line, 0);
    const std::string expected = std::string("Assertion failed: ") + c.condition +
                                 ", file loader.cpp, line " + std::to_string(line) +
                                 "\nAbnormal program termination\n";
    EXPECT_EQ(tm.err, expected);
    EXPECT_NE(tm.text_at(1, 1, 80 * 25).find("Assertion failed: "), std::string::npos);
  }
}

TEST_F(Loader, RefusedFileKeepsTheModelBefore) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The line given is that of the offending number. When the file ends too early it is the line of
  // the last number read, or 1 if there was none, so trailing blank lines do not count. Whole
  // numbers out of range are told apart from words that are not whole numbers, such as 4.0. Quoted
  // input is cut after 24 characters, and control characters appear as question marks.
  const Case cases[] = {
      {"", "line 1: the file ends before the point count"},
      {"  \n\n", "line 1: the file ends before the point count"},
      {"four", "line 1: expected the point count, found \"four\""},
      {"4.0 0 0 0", "line 1: expected the point count, found \"4.0\""},
      {"5462", "line 1: point count 5462 is not between 0 and 5461"},
      {"-1", "line 1: point count -1 is not between 0 and 5461"},
      {"99999999999999999999999",
       "line 1: point count 99999999999999999999999 is not between 0 "
       "and 5461"},
      {"2\n0 0 0\n1 1", "line 3: the file ends before z of point 2"},
      {"2\n0 0 0\n1 x 1", "line 3: expected y of point 2, found \"x\""},
      {"2\n0 0 0\n1 1 1,", "line 3: expected z of point 2, found \"1,\""},
      {"2\n0 0 0\n0x1p3 1 1", "line 3: expected x of point 2, found \"0x1p3\""},
      {"2\n0 0 0\n1e 1 1", "line 3: expected x of point 2, found \"1e\""},
      {"2\n0 0 0\n. 1 1", "line 3: expected x of point 2, found \".\""},
      {"2\n0 0 0\n1 nan 1", "line 3: y of point 2 is nan, not a finite number"},
      {"2\n0 0 0\n1 1 -INF", "line 3: z of point 2 is -INF, not a finite number"},
      {"2\n0 nan(1) 0\n1 1 1", "line 2: y of point 1 is nan(1), not a finite number"},
      {"2\n0 0 0\n3.5e38 1 1", "line 3: x of point 2 is 3.5e38, beyond the 32-bit real range"},
      {"2\n0 0 0\n-1e400 1 1", "line 3: x of point 2 is -1e400, beyond the 32-bit real range"},
      {"2\n0 0 0\n1 1 1\n", "line 3: the file ends before the line record count"},
      {"2 0 0 0 1 1 1\n16384", "line 2: line record count 16384 is not between 0 and 16383"},
      {"2 0 0 0 1 1 1\n-5", "line 2: line record count -5 is not between 0 and 16383"},
      {"2 0 0 0 1 1 1\n2\n1 0\n", "line 3: the file ends before the point number of line record 2"},
      {"2 0 0 0 1 1 1\n2\n1 0\n2", "line 4: the file ends before the colour of line record 2"},
      {"2 0 0 0 1 1 1\n2\n1 0\n2 red",
       "line 4: expected the colour of line record 2, found \"red\""},
      {"2 0 0 0 1 1 1\n2\n1 0\n2.0 1",
       "line 4: expected the point number of line record 2, "
       "found \"2.0\""},
      {"8\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n3\n1 0\n40 1\n3 1\n",
       "line 12: point number 40 is not between 1 and 8"},
      {"2 0 0 0 1 1 1\n2\n1 0\n0 1", "line 4: point number 0 is not between 1 and 2"},
      {"2 0 0 0 1 1 1\n2\n1 0\n3 1", "line 4: point number 3 is not between 1 and 2"},
      {"2 0 0 0 1 1 1\n2\n1 0\n-1 1", "line 4: point number -1 is not between 1 and 2"},
      {"2 0 0 0 1 1 1\n1\n2 32768", "line 3: colour 32768 is not between -32768 and 32767"},
      {"2 0 0 0 1 1 1\n1\n2 -32769", "line 3: colour -32769 is not between -32768 and 32767"},
      {std::string("2 0 0 0 1 \x01\x02 1"), "line 1: expected y of point 2, found \"??\""},
      {"1 " + std::string(300, '7'),
       "line 1: x of point 1 is " + std::string(24, '7') + "..., beyond the 32-bit real range"},
      {"1 " + std::string(300, '7') + "x 0 0",
       "line 1: expected x of point 1, found \"" + std::string(24, '7') + "...\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The square is loaded again for every case, so that each refusal is checked against a model
    // known to be whole.
    ASSERT_EQ(load(kSquare), 0);
    const Point3* model = zel::points;
    const LineRecord* records = zel::lines;
    const std::vector<Xyz> points = loaded_points();
    const float box[7] = {zel::xlo, zel::ylo, zel::zlo, zel::xhi, zel::yhi, zel::zhi, zel::scale};
    tm.err.clear();
    tm.host.keys.push_back(' ');
    // The host counts waits over the whole test, so each case compares with the count just before
    // its load.
    const int keys_before = tm.host.key_waits;
    zel::gotoxy(3, 4);

    EXPECT_EQ(load(c.text), -1);

    const std::string shown = "File error: " + c.message;
    EXPECT_EQ(tm.err, shown + "\n");
    const std::string screen = tm.text_at(1, 1, 80 * 25);
    // Column 37 of row 19 is offset 18 * 80 + 36 = 1476 in the screen's text. Long messages run on
    // into the next row, which is why the screen is compared as one string.
    EXPECT_EQ(screen.substr(18 * 80 + 36, shown.size()), shown);
    EXPECT_EQ(screen.substr(0, 18 * 80 + 36), std::string(18 * 80 + 36, ' '));
    // The prompt starts on the row after the one where the message's end leaves the cursor. With
    // 43 characters the end is at 1519 and the prompt at 1520, row 20; with 44 the row is full,
    // the end is at 1520 and the prompt moves to 1600, row 21.
    const size_t after = (18 * 80 + 36 + shown.size()) / 80 * 80 + 80;
    EXPECT_EQ(screen.substr(after, 19), "  Press any key... ");
    EXPECT_EQ(tm.host.key_waits, keys_before + 1);
    EXPECT_EQ(zel::points, model);
    EXPECT_EQ(zel::lines, records);
    EXPECT_EQ(zel::np, 4);
    EXPECT_EQ(zel::nl, 5);
    EXPECT_EQ(loaded_points(), points);
    // The box and scale belong to the model on display, so a refused file must not leave its own
    // values in them, even when it fails after all its points have been read.
    const float again[7] = {zel::xlo, zel::ylo, zel::zlo, zel::xhi, zel::yhi, zel::zhi, zel::scale};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(box[i], again[i]) << "value " << i;
  }
}

TEST_F(Loader, ReadsTheGeneratedModelAtTheLimitsAndSmaller) {
  struct Case {
    int points, records;
  };
  // The first case has both counts at the largest values the loader accepts; the others vary the
  // ratio of points to records, down to a single record.
  const Case cases[] = {{5461, 16383}, {4, 1}, {5, 40}, {100, 300}, {1000, 50}, {5461, 100}};
  for (const Case& c : cases) {
    for (const int16_t mode : {1, 3, 4}) {
      SCOPED_TRACE(testing::Message()
                   << c.points << " points, " << c.records << " records, mode " << mode);
      zel::gmode(mode);
      ASSERT_EQ(load(zel_tools::globe_model(c.points, c.records)), 0) << tm.err;
      EXPECT_EQ(zel::np, c.points);
      EXPECT_EQ(zel::nl, c.records);
      // WIDTH depends on the mode, so it is read after gmode.
      const double half = zel::WIDTH / 2;
      double widest = 0;
      for (const Xyz& p : loaded_points()) {
        widest = std::max(
            widest, std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]));
      }
      // The box's half-diagonal is scaled to half the view's width, so no point may lie farther
      // from the origin than that, whichever way the model is turned.
      EXPECT_LE(widest, half);
      // The poles lie on the box's faces, at least 1/sqrt(3) of its half-diagonal out.
      EXPECT_GE(widest, half / std::sqrt(3.0) - 1);
      EXPECT_EQ(zel::lines[0].colour, 0);
    }
  }
}

TEST_F(Loader, EverySampleModelLoadsInEveryMode) {
  const std::filesystem::path models = std::filesystem::path(ZEL_SOURCE_DIR) / "models";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(models)) {
    // Other files in the folder are passed over and not counted.
    if (entry.path().extension() != ".zel") continue;
    ++count;
    for (const int16_t mode : {1, 2, 3, 4}) {
      for (const int16_t persp : {0, 1}) {
        SCOPED_TRACE(testing::Message() << entry.path() << " mode " << mode << " persp " << persp);
        zel::gmode(mode);
        ASSERT_EQ(load_path(entry.path().string(), persp), 0) << tm.err;
        int drawn = 0;
        for (const auto& [point, colour] : loaded_lines()) {
          EXPECT_GE(point, 1);
          EXPECT_LE(point, zel::np);
          // Records of colour 0 draw nothing, so a model made only of them would load and still
          // show an empty view.
          if (colour != 0) ++drawn;
        }
        EXPECT_GT(drawn, 0);
        // The model fills the view: some coordinate reaches within a few units of the edge.
        int widest = 0;
        for (const Xyz& p : loaded_points()) {
          widest = std::max({widest, std::abs(p[0]), std::abs(p[1]), std::abs(p[2])});
        }
        // The bound is a third of the half width. The longest half-extent of a box is at least
        // 1/sqrt(3), about 0.58, of its half-diagonal, so even a cube in the smaller perspective
        // scale stays well above it.
        EXPECT_GT(widest, zel::WIDTH / 6);
      }
    }
  }
  // Without a lower bound on the count, a folder with no models in it would pass.
  EXPECT_GE(count, 6);
}

// ---------------------------------------------------------------------------------------------
// Bad model files of every kind a user can give, from tests/fixtures/bad/: each gets its own clear
// answer, and nothing crashes or changes what it must not.

namespace fs = std::filesystem;
using BadModel = Loader;

const fs::path kBad = fs::path(ZEL_SOURCE_DIR) / "tests" / "fixtures" / "bad";

// The square of the models folder in the EGA mode, orthogonal.
const std::vector<Xyz> kSquarePoints = {
    {-169, -169, 0}, {169, -169, 0}, {169, 169, 0}, {-169, 169, 0}};
// The same records as in kSquare, as the loader stores them in mode 1.
const std::vector<Record> kSquareLines = {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {1, 1}};

TEST_F(BadModel, EachRefusedFileIsNamedWithItsPlaceAndTheModelBeforeStays) {
  struct Case {
    const char* file;
    std::string message;
  };
  const Case cases[] = {
      {"garbage.dat", "line 1: expected the point count, found \"?ELF" + std::string(6, '?') +
                          "\xff\xfe" + std::string(4, '?') + ">?\""},
      {"point_number_past_np.dat", "line 10: point number 5 is not between 1 and 4"},
      {"coordinate_1e39.dat", "line 3: x of point 2 is 1e39, beyond the 32-bit real range"},
      {"coordinate_minus_1e39.dat", "line 4: y of point 3 is -1e39, beyond the 32-bit real range"},
      {"long_count.dat",
       "line 1: point count +00000000000000000000000... is not between 0 and 5461"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case starts from a good model; the mode and projection are the fixture's defaults,
    // which the expected coordinates of 169 depend on.
    ASSERT_EQ(load_path(fs::path(ZEL_SOURCE_DIR) / "models" / "square.zel"), 0);
    const zel::Point3* model = zel::points;
    tm.err.clear();
    tm.host.keys.push_back(' ');

    EXPECT_EQ(load_path(kBad / c.file), -1);

    EXPECT_EQ(tm.err, "File error: " + c.message + "\n");
    EXPECT_EQ(tm.text_at(37, 19, 12), "File error: ");
    // The queued key is used up, so the message did wait for it and nothing stays behind for the
    // next case.
    EXPECT_TRUE(tm.host.keys.empty());
    EXPECT_EQ(zel::points, model);
    EXPECT_EQ(loaded_points(), kSquarePoints);
    EXPECT_EQ(loaded_lines(), kSquareLines);
  }
}

// Signs and leading zeros are part of a decimal number; CR before a line end is white space; what
// follows the last record is never read.
TEST_F(BadModel, FilesThatOnlyLookOddLoadAsTheSquare) {
  for (const char* file :
       {"signed_counts.dat", "leading_zeros.dat", "crlf.dat", "trailing_text.dat"}) {
    SCOPED_TRACE(file);
    tm.err.clear();
    // No key is queued here: a refusal would show in the returned value, the error text and the
    // wait count.
    ASSERT_EQ(load_path(kBad / file), 0) << tm.err;
    EXPECT_EQ(loaded_points(), kSquarePoints);
    EXPECT_EQ(loaded_lines(), kSquareLines);
    EXPECT_EQ(tm.err, "");
    EXPECT_EQ(tm.host.key_waits, 0);
  }
}

TEST_F(BadModel, CoordinatesOf1e30AreAModelLikeAnyOther) {
  ASSERT_EQ(load_path(kBad / "coordinate_1e30.dat"), 0) << tm.err;
  // The scale divides by the size of the box, so the size cancels out and the square lands on the
  // same points as one of side 1. The square of 1e30 is beyond a 32-bit real, so the diagonal
  // cannot be worked out in that type.
  EXPECT_EQ(loaded_points(), kSquarePoints);
  EXPECT_EQ(loaded_lines(), kSquareLines);
}

TEST_F(BadModel, ACountOfMinusZeroIsACountOfZero) {
  // No program exit gives -1, so a load that returns, whatever its result, fails the check below.
  int status = -1;
  try {
    load_path(kBad / "minus_zero_count.dat");
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(tm.out, "OUT OF MEMORY\n");
}

// A host whose wait between two slices of a slow read counts, and ends the run when told to.
class SliceHost : public zel_test::FakeHost {
 public:
  bool stop = false;
  int waits = 0;
  // Called by the loader while a read has nothing to deliver. The exception passes up through
  // loadfile, which is how a host can end a run that would otherwise keep waiting.
  void between_file_reads(Machine&) override {
    ++waits;
    if (stop) throw ProgramExit{0};
  }
};

// A named pipe in the scratch folder, with a writer end held open from the start.
struct Pipe {
  explicit Pipe(const std::string& at) : path(at) {
    // On Linux, opening a pipe for both reading and writing returns at once, while opening it only
    // for writing would wait for a reader. If the pipe cannot be made, writer stays -1 and the
    // tests stop at their assertion.
    if (::mkfifo(path.c_str(), 0600) == 0) writer = ::open(path.c_str(), O_RDWR);
  }
  ~Pipe() { close(); }
  void write(const std::string& text) const {
    EXPECT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The reader sees the end of the file only once the last writer has closed. Setting -1 makes a
  // second call, such as the destructor's, do nothing.
  void close() {
    if (writer >= 0) ::close(writer);
    writer = -1;
  }
  std::string path;
  int writer = -1;
};

// A pipe whose writer sends nothing holds the loader only until the host ends the run: the reads
// wait in slices and the host is called between them. Before, the read waited for ever; here the
// writer gives up after a while, so that the old way ends with the file refused.
TEST_F(Loader, AStalledPipeEndsWhenTheHostEndsTheRun) {
  SliceHost host;
  host.stop = true;
  // Any status other than 0 will do: it keeps an end caused by a missing key apart from the 0 that
  // SliceHost throws.
  host.exit_status_when_out_of_keys = 5;
  tm.machine.host = &host;
  Pipe pipe((dir / "stalled.dat").string());
  ASSERT_GE(pipe.writer, 0);
  std::promise<void> ended;
  // The helper waits for up to three seconds for word that the load has ended. Failing that, it
  // sends a character that is no point count and closes the pipe, so a loader stuck in its read
  // comes back and the test fails rather than hangs.
  std::thread give_up([&pipe, done = ended.get_future()] {
    if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return;
    pipe.write("x");
    pipe.close();
  });
  EXPECT_EQ(exit_status([&] { load_path(pipe.path); }), 0);
  // This must come before the join, or the join would sit out the helper's three seconds. The join
  // in turn must come before the pipe goes out of scope, as the thread holds a reference to it.
  ended.set_value();
  give_up.join();
  // The first call already throws, so a second one would mean that the loader had carried on.
  EXPECT_EQ(host.waits, 1);
  // The local host is destroyed when the test returns, while the fixture's machine lives on and
  // must not keep a pointer to it.
  tm.machine.host = &tm.host;
}

// A model that comes down a pipe in pieces loads as from a file, the host called while it waits.
TEST_F(Loader, AModelFromAPipeInPiecesLoads) {
  SliceHost host;
  tm.machine.host = &host;
  Pipe pipe((dir / "pieces.dat").string());
  ASSERT_GE(pipe.writer, 0);
  std::thread writer([&pipe] {
    // The first piece stops inside point 2, right after a digit, so the loader cannot know whether
    // that number is complete until more arrives.
    pipe.write("4\n0 0 0\n1 0");
    // The pause leaves the loader with an open pipe and nothing to read, which is what makes it
    // call the host.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pipe.write(" 0\n1 1 0\n0 1 0\n5\n1 0\n2 1\n3 1\n4 1\n1 1\n");
    // Closing gives the loader its end of file.
    pipe.close();
  });
  EXPECT_EQ(load_path(pipe.path), 0);
  writer.join();
  EXPECT_EQ(loaded_points(),
            (std::vector<Xyz>{{-169, -169, 0}, {169, -169, 0}, {169, 169, 0}, {-169, 169, 0}}));
  // Without this check the test could pass without the loader ever having waited between the
  // pieces.
  EXPECT_GT(host.waits, 0);
  tm.machine.host = &tm.host;
}

}  // namespace
