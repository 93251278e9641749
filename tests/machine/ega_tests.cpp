#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "machine/ega.h"

namespace {

using namespace zel::machine;

// The adapter's data model in its plainest form, plane by plane and bit by bit, to hold the packed
// model against.
struct ReferenceEga {
  std::array<std::array<uint8_t, 16>, 4> planes{};
  std::array<uint8_t, 4> latches{};
  uint8_t map_mask = 0x0F, function_select = 0x00, read_map = 0x00, bit_mask = 0xFF;

  uint8_t read(int a) {
    for (int p = 0; p < 4; ++p) latches[p] = planes[p][a];
    return planes[read_map & 3][a];
  }
  void write(int a, uint8_t v) {
    const int rotate = function_select & 7;
    const uint8_t data = static_cast<uint8_t>(v >> rotate | v << (8 - rotate));
    for (int p = 0; p < 4; ++p) {
      if (!(map_mask >> p & 1)) continue;
      uint8_t out = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int d = data >> bit & 1;
        const int l = latches[p] >> bit & 1;
        int combined = d;
        switch (function_select >> 3 & 3) {
          case 1:
            combined = d & l;
            break;
          case 2:
            combined = d | l;
            break;
          case 3:
            combined = d ^ l;
            break;
        }
        const int result = (bit_mask >> bit & 1) ? combined : l;
        out = static_cast<uint8_t>(out | result << bit);
      }
      planes[p][a] = out;
    }
  }
};

void expect_planes(const Ega& ega, uint16_t address, std::array<uint8_t, 4> expected) {
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(ega.plane_byte(p, address), expected[p]) << "plane " << p << " at " << address;
  }
}

// Fills the planes at address with one byte each: map mask per plane, replace, all bits.
void fill(Ega& ega, uint16_t address, std::array<uint8_t, 4> bytes) {
  for (int p = 0; p < 4; ++p) {
    ega.out_word(0x3C4, static_cast<uint16_t>((1 << p) << 8 | 0x02));
    ega.write(address, bytes[p]);
  }
  ega.out_word(0x3C4, 0x0F02);
}

TEST(Ega, ResetGivesTheDefaultWriteStateAndBlankPlanes) {
  Ega ega;
  fill(ega, 100, {1, 2, 3, 4});
  ega.out_word(0x3CE, 0x1003);
  ega.out_word(0x3CE, 0x0F08);
  ega.out_word(0x3C4, 0x0302);
  ega.read(100);
  ega.reset();
  EXPECT_EQ(ega.map_mask(), 0x0F);
  EXPECT_EQ(ega.function_select(), 0x00);
  EXPECT_EQ(ega.bit_mask(), 0xFF);
  expect_planes(ega, 100, {0, 0, 0, 0});
  for (int p = 0; p < 4; ++p) EXPECT_EQ(ega.latch(p), 0);
  ega.write(7, 0xA5);
  expect_planes(ega, 7, {0xA5, 0xA5, 0xA5, 0xA5});
}

TEST(Ega, ReadLoadsAllFourLatchesAndReturnsTheSelectedPlane) {
  Ega ega;
  fill(ega, 0x8123, {0x11, 0x22, 0x44, 0x88});
  EXPECT_EQ(ega.read(0x8123), 0x11);
  EXPECT_EQ(ega.latch(0), 0x11);
  EXPECT_EQ(ega.latch(1), 0x22);
  EXPECT_EQ(ega.latch(2), 0x44);
  EXPECT_EQ(ega.latch(3), 0x88);
  ega.out_word(0x3CE, 0x0204);
  EXPECT_EQ(ega.read(0x8123), 0x44);
  // A write leaves the latches as the last read loaded them.
  ega.write(0x8123, 0xFF);
  EXPECT_EQ(ega.latch(3), 0x88);
}

TEST(Ega, WriteCombinesWithTheLatchesAsTheRegistersSay) {
  struct Case {
    const char* what;
    uint16_t function_select, bit_mask, map_mask;
    uint8_t value;
    std::array<uint8_t, 4> expected;
  };
  // Latches are loaded from {F0h, 0Fh, 3Ch, 00h} at the same address before each write.
  const Case cases[] = {
      {"replace", 0x00, 0xFF, 0x0F, 0x81, {0x81, 0x81, 0x81, 0x81}},
      {"or, the line routine's pixel", 0x10, 0xFF, 0x05, 0x01, {0xF1, 0x0F, 0x3D, 0x00}},
      {"and", 0x08, 0xFF, 0x0F, 0x3C, {0x30, 0x0C, 0x3C, 0x00}},
      {"xor", 0x18, 0xFF, 0x0F, 0xFF, {0x0F, 0xF0, 0xC3, 0xFF}},
      {"bit mask keeps the latch's bits", 0x00, 0x0F, 0x0F, 0x55, {0xF5, 0x05, 0x35, 0x05}},
      {"map mask 0 writes no plane", 0x10, 0xFF, 0x00, 0xFF, {0xF0, 0x0F, 0x3C, 0x00}},
      {"rotate right by 1", 0x01, 0xFF, 0x0F, 0x01, {0x80, 0x80, 0x80, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ega ega;
    fill(ega, 40, {0xF0, 0x0F, 0x3C, 0x00});
    ega.read(40);
    ega.out_word(0x3CE, static_cast<uint16_t>(c.function_select << 8 | 3));
    ega.out_word(0x3CE, static_cast<uint16_t>(c.bit_mask << 8 | 8));
    ega.out_word(0x3C4, static_cast<uint16_t>(c.map_mask << 8 | 2));
    ega.write(40, c.value);
    expect_planes(ega, 40, c.expected);
    expect_planes(ega, 41, {0, 0, 0, 0});
  }
}

TEST(Ega, PortsTakeAnIndexThenItsValue) {
  Ega ega;
  // Byte OUTs: the index to 3C4h/3CEh, the value to 3C5h/3CFh.
  ega.out_byte(0x3C4, 0x02);
  ega.out_byte(0x3C5, 0x05);
  EXPECT_EQ(ega.map_mask(), 0x05);
  ega.out_byte(0x3CE, 0x08);
  ega.out_byte(0x3CF, 0x3C);
  EXPECT_EQ(ega.bit_mask(), 0x3C);
  // The index stays: another value goes to the same register.
  ega.out_byte(0x3CF, 0x81);
  EXPECT_EQ(ega.bit_mask(), 0x81);
  // A word OUT: index low, value high.
  ega.out_word(0x3CE, 0x1003);
  EXPECT_EQ(ega.function_select(), 0x10);
  EXPECT_EQ(ega.bit_mask(), 0x81);
  // An index alone changes no register, and other registers and ports leave these alone.
  ega.out_byte(0x3C4, 0x02);
  ega.out_word(0x3C4, 0x0701);
  ega.out_word(0x3CE, 0x0F05);
  ega.out_word(0x3D4, 0x0F02);
  ega.out_byte(0x3C5 + 1, 0x00);
  EXPECT_EQ(ega.map_mask(), 0x05);
  EXPECT_EQ(ega.function_select(), 0x10);
  EXPECT_EQ(ega.bit_mask(), 0x81);
}

// The write path works from masks prepared when a register is written. Any sequence of register
// writes, by word or by byte, to the registers modelled or to others, must leave those masks
// agreeing with the registers: every write after it must do what the plain model does.
TEST(Ega, PreparedMasksFollowEveryRegisterWrite) {
  std::mt19937 random(12345);
  const auto next = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Ega ega;
  ReferenceEga reference;
  uint8_t sequencer_index = 0, graphics_index = 0;
  const auto set_reference = [&](bool sequencer, uint8_t index, uint8_t value) {
    if (sequencer && index == 2) reference.map_mask = value;
    if (!sequencer && index == 3) reference.function_select = value;
    if (!sequencer && index == 4) reference.read_map = value;
    if (!sequencer && index == 8) reference.bit_mask = value;
  };
  for (int step = 0; step < 20000; ++step) {
    const uint16_t address = static_cast<uint16_t>(next(16));
    const uint8_t value = static_cast<uint8_t>(next(256));
    switch (next(5)) {
      case 0: {
        const bool sequencer = next(2) == 0;
        const uint8_t index = static_cast<uint8_t>(sequencer ? next(5) : next(9));
        ega.out_word(sequencer ? 0x3C4 : 0x3CE, static_cast<uint16_t>(value << 8 | index));
        (sequencer ? sequencer_index : graphics_index) = index;
        set_reference(sequencer, index, value);
        break;
      }
      case 1: {
        const bool sequencer = next(2) == 0;
        const bool index_port = next(2) == 0;
        const uint8_t port_value =
            index_port ? static_cast<uint8_t>(sequencer ? next(5) : next(9)) : value;
        ega.out_byte(static_cast<uint16_t>((sequencer ? 0x3C4 : 0x3CE) + (index_port ? 0 : 1)),
                     port_value);
        if (index_port) {
          (sequencer ? sequencer_index : graphics_index) = port_value;
        } else {
          set_reference(sequencer, sequencer ? sequencer_index : graphics_index, value);
        }
        break;
      }
      case 2:
        ASSERT_EQ(ega.read(address), reference.read(address)) << "step " << step;
        break;
      default:
        ega.write(address, value);
        reference.write(address, value);
        for (int p = 0; p < 4; ++p) {
          ASSERT_EQ(ega.plane_byte(p, address), reference.planes[p][address])
              << "step " << step << " plane " << p;
        }
    }
    ASSERT_EQ(ega.map_mask(), reference.map_mask);
    ASSERT_EQ(ega.function_select(), reference.function_select);
    ASSERT_EQ(ega.bit_mask(), reference.bit_mask);
  }
}

}  // namespace
