#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/test_machine.h"
#include "viewer/adapters/qdraw2.h"

namespace {

using namespace zel::machine;

using zel::CCLEAR;
using zel::CLINE;
using zel::CLINEH;
using zel::CLOAD;
using zel::ECLEAR;
using zel::ELINE;

using Pixels = std::set<std::pair<int, int>>;

constexpr int kStride = 60;
constexpr int kBufferBytes = 200 * kStride;
constexpr int kGuard = 64;

// The page's byte offset within the planes, for a page segment A000h or A800h.
uint16_t page_start(uint16_t segment) {
  return static_cast<uint16_t>((segment - kEgaPage0Segment) * 16);
}

int ega_colour(const Machine& m, uint16_t segment, int x, int y) {
  const uint16_t address = static_cast<uint16_t>(page_start(segment) + y * 80 + x / 8);
  int colour = 0;
  for (int p = 0; p < 4; ++p) colour |= (m.ega.plane_byte(p, address) >> (7 - x % 8) & 1) << p;
  return colour;
}

// A width x height corner of a page, a string a row: '.' for colour 0, else the colour in hex.
std::vector<std::string> ega_corner(const Machine& m, uint16_t segment, int width, int height) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) row += ".123456789ABCDEF"[ega_colour(m, segment, x, y)];
    rows.push_back(row);
  }
  return rows;
}

Pixels ega_pixels(const Machine& m, uint16_t segment) {
  Pixels pixels;
  for (int a = 0; a < 28000; ++a) {
    if (m.ega.planes_at(static_cast<uint16_t>(page_start(segment) + a)) == 0) continue;
    for (int bit = 0; bit < 8; ++bit) {
      const int x = a % 80 * 8 + bit;
      if (ega_colour(m, segment, x, a / 80)) pixels.insert({x, a / 80});
    }
  }
  return pixels;
}

// The pixels of a segment as the walk defines them in closed form: in an x-major walk column
// xa + i lies floor((2 i dy + dx) / (2 dx)) rows from ya toward yb, in a y-major walk row j lies
// floor((2 j dx + dy) / (2 dy)) columns right of xa.
Pixels ideal_pixels(int x1, int y1, int x2, int y2) {
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const long dx = x2 - x1, dy = std::abs(y2 - y1);
  const int direction = y2 < y1 ? -1 : 1;
  Pixels pixels;
  if (dx == 0 && dy == 0) {
    pixels.insert({x1, y1});
  } else if (dy > dx) {
    for (long j = 0; j <= dy; ++j) {
      pixels.insert({static_cast<int>(x1 + (2 * j * dx + dy) / (2 * dy)),
                     static_cast<int>(y1 + direction * j)});
    }
  } else {
    for (long i = 0; i <= dx; ++i) {
      pixels.insert({static_cast<int>(x1 + i),
                     static_cast<int>(y1 + direction * ((2 * i * dy + dx) / (2 * dx)))});
    }
  }
  return pixels;
}

Pixels inside(const Pixels& pixels, int width, int height) {
  Pixels kept;
  for (const auto& [x, y] : pixels) {
    if (x >= 0 && x < width && y >= 0 && y < height) kept.insert({x, y});
  }
  return kept;
}

// A frame buffer with guard bytes on both sides, to see any write that leaves it.
struct GuardedBuffer {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kBufferBytes + 2 * kGuard, 0);
  uint8_t* data() { return bytes.data() + kGuard; }
  uint8_t at(int i) const { return bytes[kGuard + i]; }
  bool guards_clear() const {
    return std::all_of(bytes.begin(), bytes.begin() + kGuard, [](uint8_t b) { return b == 0; }) &&
           std::all_of(bytes.end() - kGuard, bytes.end(), [](uint8_t b) { return b == 0; });
  }
  // The nonzero bytes, by index.
  std::vector<std::pair<int, int>> nonzero() const {
    std::vector<std::pair<int, int>> found;
    for (int i = 0; i < kBufferBytes; ++i) {
      if (at(i)) found.push_back({i, at(i)});
    }
    return found;
  }
  Pixels pixels(int bits_per_pixel) const {
    Pixels pixels;
    const int per_byte = 8 / bits_per_pixel;
    for (int i = 0; i < kBufferBytes; ++i) {
      for (int k = 0; k < per_byte && at(i); ++k) {
        const int shift = 8 - bits_per_pixel * (k + 1);
        if (at(i) >> shift & ((1 << bits_per_pixel) - 1)) {
          pixels.insert({i % kStride * per_byte + k, i / kStride});
        }
      }
    }
    return pixels;
  }
};

// One line routine as the tests drive it: draw a segment in its target, read back the pixels set.
struct LineRoutine {
  const char* name;
  int width, height;
  std::function<void(int, int, int, int)> draw;
  std::function<Pixels()> pixels;
  std::function<bool()> stayed_inside;
  std::function<void()> clear;
};

// The three line routines over one machine and one buffer. ELINE draws on page 1, so a write
// anywhere else in the planes, page 0 or past the page's last row, shows as a nonzero byte.
std::vector<LineRoutine> line_routines(zel_test::TestMachine& t, GuardedBuffer& buffer) {
  Machine& m = t.machine;
  const auto ega_stayed_inside = [&m] {
    for (uint32_t a = 0; a < 0x10000; ++a) {
      const bool page = a >= 0x8000 && a < 0x8000 + 28000;
      if (!page && m.ega.planes_at(static_cast<uint16_t>(a)) != 0) return false;
    }
    return true;
  };
  const auto clear_buffer = [&buffer] { std::fill(buffer.bytes.begin(), buffer.bytes.end(), 0); };
  return {
      {"ELINE", 640, 350,
       [](int x1, int y1, int x2, int y2) {
         ELINE(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
               static_cast<int16_t>(y2), 9, kEgaPage1Segment);
       },
       [&m] { return ega_pixels(m, kEgaPage1Segment); }, ega_stayed_inside,
       [&m] { m.ega.reset(); }},
      {"CLINE", 240, 200,
       [&buffer](int x1, int y1, int x2, int y2) {
         CLINE(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
               static_cast<int16_t>(y2), 2, buffer.data(), kStride);
       },
       [&buffer] { return buffer.pixels(2); }, [&buffer] { return buffer.guards_clear(); },
       clear_buffer},
      {"CLINEH", 480, 200,
       [&buffer](int x1, int y1, int x2, int y2) {
         CLINEH(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                static_cast<int16_t>(y2), buffer.data(), kStride);
       },
       [&buffer] { return buffer.pixels(1); }, [&buffer] { return buffer.guards_clear(); },
       clear_buffer},
  };
}

TEST(Eline, SetsThePixelsOfTheWalkForASegmentAndItsReverse) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {0, 0, 5, 2, {"11......", "..11....", "....11..", "........"}},
      {3, 3, 3, 3, {"........", "........", "........", "...1...."}},
      {7, 0, 7, 5, {".......1", ".......1", ".......1", ".......1"}},
      {0, 0, 4, 4, {"1.......", ".1......", "..1.....", "...1...."}},
      {4, 0, 0, 4, {"....1...", "...1....", "..1.....", ".1......"}},
      {0, 0, 2, 1, {"1.......", ".11.....", "........", "........"}},
      {0, 0, 1, 2, {"1.......", ".1......", ".1......", "........"}},
      {5, 0, 0, 2, {"....11..", "..11....", "11......", "........"}},
      {0, 0, 2, 5, {"1.......", "1.......", ".1......", ".1......"}},
      // clang-format off
      {0, 3, 15, 0, {".............111", "........11111...", "...11111........", "111............."}},
      // clang-format on
  };
  for (const Case& c : cases) {
    for (const bool reverse : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2
                                      << (reverse ? " reversed" : ""));
      zel_test::TestMachine t;
      if (reverse) {
        ELINE(c.x2, c.y2, c.x1, c.y1, 1, kEgaPage0Segment);
      } else {
        ELINE(c.x1, c.y1, c.x2, c.y2, 1, kEgaPage0Segment);
      }
      // Rows beyond the picture are checked through the pixels of the walk below.
      EXPECT_EQ(ega_corner(t.machine, kEgaPage0Segment, static_cast<int>(c.picture[0].size()), 4),
                c.picture);
      const Pixels drawn = ega_pixels(t.machine, kEgaPage0Segment);
      EXPECT_EQ(drawn, ideal_pixels(c.x1, c.y1, c.x2, c.y2));
    }
  }
}

TEST(Eline, HorizontalSegmentFillsWholeBytesOfItsRow) {
  zel_test::TestMachine t;
  ELINE(0, 4, 9, 4, 1, kEgaPage0Segment);
  EXPECT_EQ(t.machine.ega.plane_byte(0, 320), 0xFF);
  EXPECT_EQ(t.machine.ega.plane_byte(0, 321), 0xC0);
  EXPECT_EQ(ega_pixels(t.machine, kEgaPage0Segment).size(), 10u);
}

// Every pixel each line routine sets is the walk's own, for random segments inside its target.
TEST(LineRoutines, SetTheWalksPixelsAndNothingElse) {
  zel_test::TestMachine t;
  GuardedBuffer buffer;
  std::mt19937 random(2024);
  for (const LineRoutine& routine : line_routines(t, buffer)) {
    SCOPED_TRACE(routine.name);
    for (int n = 0; n < 300; ++n) {
      const int x1 = static_cast<int>(random() % 48), y1 = static_cast<int>(random() % 30);
      const int x2 = static_cast<int>(random() % 48), y2 = static_cast<int>(random() % 30);
      routine.clear();
      routine.draw(x1, y1, x2, y2);
      ASSERT_EQ(routine.pixels(), ideal_pixels(x1, y1, x2, y2))
          << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
  }
}

// Segments across an edge, at the points one past the edge that the viewer hands over, and far
// outside: the pixels inside are the walk's own, the others dropped, and no write leaves the
// page or the buffer.
TEST(LineRoutines, DropOnlyThePixelsOutsideTheTarget) {
  zel_test::TestMachine t;
  GuardedBuffer buffer;
  std::mt19937 random(7);
  for (const LineRoutine& routine : line_routines(t, buffer)) {
    SCOPED_TRACE(routine.name);
    const int w = routine.width, h = routine.height;
    std::vector<std::vector<int>> segments = {
        {w - 10, 10, w, 10},
        {w, 0, w, h - 1},
        {w - 1, 0, w, h - 1},
        {w - 5, h - 1, w, h},
        {10, h - 10, 10, h},
        {0, h, w, h},
        {-3, -3, 3, 3},
        {-50, 5, 50, 5},
        {w - 20, h - 30, w + 40, h + 30},
        {-32768, -32768, 32767, 32767},
        {32767, 0, -32768, 1},
        {5, -32768, 6, 32767},
        {w, h, w, h},
    };
    for (int n = 0; n < 300; ++n) {
      const auto near_edge = [&](int size) {
        return static_cast<int>(random() % 2 ? size - 8 + random() % 16 : random() % 16) -
               static_cast<int>(random() % 2 ? 8 : 0);
      };
      segments.push_back({near_edge(w), near_edge(h), near_edge(w), near_edge(h)});
    }
    for (const std::vector<int>& s : segments) {
      routine.clear();
      routine.draw(s[0], s[1], s[2], s[3]);
      ASSERT_EQ(routine.pixels(), inside(ideal_pixels(s[0], s[1], s[2], s[3]), w, h))
          << s[0] << "," << s[1] << " - " << s[2] << "," << s[3];
      ASSERT_TRUE(routine.stayed_inside()) << s[0] << "," << s[1] << " - " << s[2] << "," << s[3];
    }
  }
}

TEST(Eline, ColourIsOredIntoThePixelThroughTheLatches) {
  zel_test::TestMachine t;
  // A colour-1 pixel crossed by a colour-2 line ends in colour 3.
  ELINE(3, 0, 3, 0, 1, kEgaPage0Segment);
  ELINE(0, 0, 7, 0, 2, kEgaPage0Segment);
  // A colour-1 pixel in a byte with the pixels of a colour-2 line, the line's last among them,
  // keeps colour 1.
  ELINE(7, 1, 7, 1, 1, kEgaPage0Segment);
  ELINE(2, 1, 5, 1, 2, kEgaPage0Segment);
  // Colours meet in the planes they share: 5 over 6 is 7, and a colour-8 pixel keeps plane 3.
  ELINE(8, 2, 11, 2, 6, kEgaPage0Segment);
  ELINE(10, 2, 13, 2, 5, kEgaPage0Segment);
  ELINE(12, 3, 12, 3, 8, kEgaPage0Segment);
  ELINE(11, 3, 13, 3, 4, kEgaPage0Segment);
  EXPECT_EQ(ega_corner(t.machine, kEgaPage0Segment, 16, 4),
            (std::vector<std::string>{"22232222........", "..2222.1........", "........667755..",
                                      "...........4C4.."}));
}

TEST(Eline, ColourZeroChangesNothing) {
  zel_test::TestMachine t;
  ELINE(0, 0, 15, 3, 15, kEgaPage0Segment);
  ELINE(0, 3, 15, 0, 3, kEgaPage0Segment);
  const Pixels before = ega_pixels(t.machine, kEgaPage0Segment);
  ASSERT_EQ(before.size(), 32u);
  for (const uint16_t colour : {0x00, 0x10, 0xF0}) {
    ELINE(0, 0, 15, 0, colour, kEgaPage0Segment);
    ELINE(0, 1, 639, 349, colour, kEgaPage0Segment);
  }
  EXPECT_EQ(ega_pixels(t.machine, kEgaPage0Segment), before);
  EXPECT_EQ(ega_colour(t.machine, kEgaPage0Segment, 0, 0), 15);
}

TEST(Eline, ProgramsAndRestoresTheRegistersInOrder) {
  zel_test::TestMachine t;
  EventLog<Ega::PortWrite> log(16);
  t.machine.ega.port_log = &log;
  ELINE(1, 1, 9, 3, 0x0A, kEgaPage0Segment);
  const std::vector<Ega::PortWrite> expected = {
      {0x3CE, 0x1003, true}, {0x3CE, 0xFF08, true}, {0x3C4, 0x0A02, true},  // OR, all bits, planes
      {0x3CE, 0x0003, true}, {0x3C4, 0x0F02, true},  // replace, all planes; the bit mask stays
  };
  EXPECT_EQ(log.events(), expected);
  EXPECT_EQ(log.count(), expected.size());
}

TEST(Eline, LeavesTheDefaultWriteStateWhateverCameBefore) {
  struct Case {
    uint16_t function_select, bit_mask, map_mask;
    int x1, y1, x2, y2, colour;
  };
  const Case cases[] = {
      {0x0003, 0xFF08, 0x0F02, 0, 0, 5, 2, 1},     {0x1803, 0x0008, 0x0002, 3, 3, 3, 3, 15},
      {0x0803, 0x5508, 0x0302, 630, 0, 640, 9, 4}, {0x1003, 0xFF08, 0x0F02, 640, 0, 640, 349, 2},
      {0x0103, 0x8008, 0x0802, 10, 10, 20, 20, 0},
  };
  for (const Case& c : cases) {
    zel_test::TestMachine t;
    t.machine.out_word(0x3CE, c.function_select);
    t.machine.out_word(0x3CE, c.bit_mask);
    t.machine.out_word(0x3C4, c.map_mask);
    ELINE(c.x1, c.y1, c.x2, c.y2, c.colour, kEgaPage0Segment);
    EXPECT_EQ(t.machine.ega.function_select(), 0x00);
    EXPECT_EQ(t.machine.ega.bit_mask(), 0xFF);
    EXPECT_EQ(t.machine.ega.map_mask(), 0x0F);
    // The default write state: a written byte goes unchanged into all four planes.
    t.machine.write_byte(kEgaPage0Segment, 27999, 0x5A);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(t.machine.ega.plane_byte(p, 27999), 0x5A);
  }
}

TEST(Eclear, ClearsExactlyItsRectangleInAllPlanes) {
  struct Case {
    uint16_t offset, width, rows, segment;
    std::function<bool(int page_byte)> cleared;
  };
  const Case cases[] = {
      {20, 60, 350, kEgaPage1Segment, [](int a) { return a < 28000 && a % 80 >= 20; }},
      {20, 61, 1, kEgaPage0Segment, [](int a) { return a >= 20 && a < 80; }},
      {0, 80, 2, kEgaPage0Segment, [](int a) { return a < 160; }},
      {0, 2, 1, kEgaPage1Segment, [](int a) { return a < 2; }},
      {7, 0, 5, kEgaPage0Segment, [](int) { return false; }},
      {7, 1, 5, kEgaPage0Segment, [](int) { return false; }},
      // Outside what the viewer asks: no rows clears nothing; nothing past the page is stored.
      {7, 10, 0, kEgaPage0Segment, [](int) { return false; }},
      {0, 80, 400, kEgaPage0Segment, [](int a) { return a < 28000; }},
      {27990, 20, 3, kEgaPage1Segment, [](int a) { return a >= 27990 && a < 28000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ECLEAR(" << c.offset << ", " << c.width << ", " << c.rows
                                    << ", " << std::hex << c.segment << ")");
    zel_test::TestMachine t;
    for (uint32_t a = 0; a < 0x10000; ++a)
      t.machine.write_byte(kEgaPage0Segment, static_cast<uint16_t>(a), 0xFF);
    ECLEAR(c.offset, c.width, c.rows, c.segment);
    const uint16_t start = page_start(c.segment);
    for (uint32_t a = 0; a < 0x10000; ++a) {
      const int page_byte = static_cast<int>(a) - start;
      const bool expect_clear = page_byte >= 0 && page_byte < 0x8000 && c.cleared(page_byte);
      const uint32_t planes = t.machine.ega.planes_at(static_cast<uint16_t>(a));
      ASSERT_EQ(planes, expect_clear ? 0u : 0xFFFFFFFFu) << "byte " << a;
    }
  }
}

struct BufferCase {
  const char* what;
  std::function<void(uint8_t*)> draw;
  std::vector<std::pair<int, int>> bytes;  // every nonzero byte afterwards: index, value
};

TEST(ClineAndClineh, SetTheBytesOfTheExamples) {
  const BufferCase cases[] = {
      {"CLINE 0,0 - 5,2 colour 2",
       [](uint8_t* b) { CLINE(0, 0, 5, 2, 2, b, 60); },
       {{0, 0xA0}, {60, 0x0A}, {121, 0xA0}}},
      {"CLINEH 0,0 - 5,2",
       [](uint8_t* b) { CLINEH(0, 0, 5, 2, b, 60); },
       {{0, 0xC0}, {60, 0x30}, {120, 0x0C}}},
      {"CLINE 2,0 - 9,0 colour 1",
       [](uint8_t* b) { CLINE(2, 0, 9, 0, 1, b, 60); },
       {{0, 0x05}, {1, 0x55}, {2, 0x50}}},
      {"CLINEH 6,0 - 17,0",
       [](uint8_t* b) { CLINEH(6, 0, 17, 0, b, 60); },
       {{0, 0x03}, {1, 0xFF}, {2, 0xC0}}},
      {"CLINE 3,3 colour 3", [](uint8_t* b) { CLINE(3, 3, 3, 3, 3, b, 60); }, {{180, 0x03}}},
      {"CLINEH 7,0 - 7,5",
       [](uint8_t* b) { CLINEH(7, 0, 7, 5, b, 60); },
       {{0, 1}, {60, 1}, {120, 1}, {180, 1}, {240, 1}, {300, 1}}},
      {"CLINEH 7,5 - 7,0",
       [](uint8_t* b) { CLINEH(7, 5, 7, 0, b, 60); },
       {{0, 1}, {60, 1}, {120, 1}, {180, 1}, {240, 1}, {300, 1}}},
      {"CLINE 0,0 - 2,1 tie",
       [](uint8_t* b) { CLINE(0, 0, 2, 1, 1, b, 60); },
       {{0, 0x40}, {60, 0x14}}},
      {"CLINE 2,1 - 0,0 tie",
       [](uint8_t* b) { CLINE(2, 1, 0, 0, 1, b, 60); },
       {{0, 0x40}, {60, 0x14}}},
      {"CLINE overlap",
       [](uint8_t* b) {
         CLINE(1, 0, 1, 0, 3, b, 60);
         CLINE(1, 0, 2, 0, 2, b, 60);
         CLINE(0, 0, 0, 0, 1, b, 60);
       },
       {{0, 0x78}}},
      {"CLINE colour 0", [](uint8_t* b) { CLINE(0, 0, 239, 199, 0, b, 60); }, {}},
      // A colour above 3 keeps its low two bits and leaves the neighbouring pixels alone.
      {"CLINE colour 6", [](uint8_t* b) { CLINE(1, 0, 1, 0, 6, b, 60); }, {{0, 0x20}}},
      {"CLINE colour 7 at a byte's last pixel",
       [](uint8_t* b) { CLINE(3, 0, 3, 0, 7, b, 60); },
       {{0, 0x03}}},
      // The stride decides the row and the width: with 10 bytes a row, x = 80 is off the row.
      {"CLINEH stride 10", [](uint8_t* b) { CLINEH(78, 1, 80, 1, b, 10); }, {{19, 0x03}}},
      {"CLINE stride 10", [](uint8_t* b) { CLINE(38, 2, 40, 2, 3, b, 10); }, {{29, 0x0F}}},
      // One past the right edge and one below the last row are dropped.
      {"CLINE to x 240", [](uint8_t* b) { CLINE(236, 5, 240, 5, 1, b, 60); }, {{359, 0x55}}},
      {"CLINEH to x 480", [](uint8_t* b) { CLINEH(472, 5, 480, 5, b, 60); }, {{359, 0xFF}}},
      {"CLINEH to y 200",
       [](uint8_t* b) { CLINEH(0, 198, 0, 200, b, 60); },
       {{198 * 60, 0x80}, {199 * 60, 0x80}}},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.what);
    GuardedBuffer buffer;
    c.draw(buffer.data());
    EXPECT_EQ(buffer.nonzero(), c.bytes);
    EXPECT_TRUE(buffer.guards_clear());
  }
}

TEST(Cclear, StoresTheWordCountTimesAndNothingAfter) {
  GuardedBuffer buffer;
  std::fill(buffer.bytes.begin(), buffer.bytes.end(), 0xEE);
  CCLEAR(buffer.data(), 0, 0);
  EXPECT_TRUE(
      std::all_of(buffer.bytes.begin(), buffer.bytes.end(), [](uint8_t b) { return b == 0xEE; }));
  CCLEAR(buffer.data(), 3, 0x1234);
  EXPECT_EQ(std::vector<uint8_t>(buffer.data(), buffer.data() + 7),
            (std::vector<uint8_t>{0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0xEE}));
  CCLEAR(buffer.data(), 6000, 0);
  EXPECT_TRUE(
      std::all_of(buffer.data(), buffer.data() + kBufferBytes, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(buffer.bytes[kGuard - 1], 0xEE);
  EXPECT_EQ(buffer.bytes[kGuard + kBufferBytes], 0xEE);
}

TEST(Cload, CopiesEveryEvenRowBeforeTheFirstOddRow) {
  zel_test::TestMachine t;
  Machine& m = t.machine;
  for (uint16_t a = 0; a < 0x4000; ++a) m.write_byte(kColourSegment, a, 0xEE);
  std::vector<uint8_t> buffer(kBufferBytes);
  for (int i = 0; i < kBufferBytes; ++i)
    buffer[i] = static_cast<uint8_t>(i / kStride * 7 + i % kStride + 1);
  EventLog<ColourWrite> log(12001);
  m.colour_write_log = &log;
  CLOAD(20, buffer.data(), 60, 200);
  m.colour_write_log = nullptr;
  ASSERT_EQ(log.count(), 12000u);
  std::vector<uint32_t> writes;
  for (const ColourWrite& w : log.events()) writes.push_back(w.address);
  const auto first_odd =
      std::find_if(writes.begin(), writes.end(), [](uint32_t a) { return a >= 0xBA000; });
  EXPECT_EQ(first_odd - writes.begin(), 6000);
  EXPECT_TRUE(std::all_of(first_odd, writes.end(), [](uint32_t a) { return a >= 0xBA000; }));
  // Buffer row 0 is first, row 198 the last even row, row 1 the first odd row.
  EXPECT_EQ(writes.front(), 0xB8000u + 0x14);
  EXPECT_EQ(writes[5999], 0xB8000u + 0x1F3F);
  EXPECT_EQ(*first_odd, 0xBA000u + 0x14);
  EXPECT_EQ(writes.back(), 0xBA000u + 0x1F3F);
  for (int y = 0; y < 200; ++y) {
    const int row = (y & 1) * 0x2000 + (y >> 1) * 80;
    for (int column = 0; column < 80; ++column) {
      const uint8_t expected = column < 20 ? 0xEE : buffer[y * kStride + column - 20];
      ASSERT_EQ(m.colour.bytes[row + column], expected) << "row " << y << " column " << column;
    }
  }
}

}  // namespace
