#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/font.h"
#include "machine/machine.h"

namespace {

using namespace zel::machine;

// Everything a word write can change: the four planes and the latches, and the colour memory.
struct Snapshot {
  std::vector<uint32_t> planes;
  std::vector<uint8_t> colour;
  uint32_t latches;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Machine& m) {
  Snapshot s{std::vector<uint32_t>(Ega::kPlaneSize), {}, 0};
  for (uint32_t a = 0; a < Ega::kPlaneSize; ++a)
    s.planes[a] = m.ega.planes_at(static_cast<uint16_t>(a));
  s.colour.assign(m.colour.bytes.begin(), m.colour.bytes.end());
  for (int p = 0; p < 4; ++p) s.latches |= uint32_t{m.ega.latch(p)} << (8 * p);
  return s;
}

// A word write lands exactly as its two byte writes, low byte first, wherever it falls: inside
// either memory, across either memory's ends, across the end of a segment and of the first MiB,
// and in every write state of the EGA. Each state that is not the default differs from it in one
// register, so the fast path for the default state must check each register on its own.
TEST(DisplayMemory, WordWriteIsItsTwoByteWrites) {
  struct Case {
    uint16_t segment, offset;
  };
  const Case cases[] = {
      {0xA000, 0x0000},
      {0xA000, 0x1234},
      {0xA800, 0x7FFE},
      {0xA800, 0x7FFF},
      {0xA000, 0xFFFE},
      {0xA000, 0xFFFF},
      {0x9FFF, 0x000F},
      {0xAFFF, 0x000F},
      {0xB800, 0x0000},
      {0xB800, 0x7FFE},
      {0xB800, 0x7FFF},
      {0xB7FF, 0x000F},
      {0xBA00, 0x1F3F},
      {0xFFFF, 0x000F},
      {0xFFFF, 0xFFFF},
      {0x0000, 0x0100},
      // At offset FFFFh the high byte wraps to offset 0 of the same segment: the low byte lands
      // near the start of one memory, the high byte outside it (into the EGA for A801h).
      {0x9001, 0xFFFF},
      {0xA801, 0xFFFF},
  };
  struct WriteState {
    const char* name;
    std::vector<uint16_t> sequencer, graphics;  // OUT words to 3C4h and 3CEh
  };
  const WriteState states[] = {
      {"default", {}, {}},
      {"function select OR", {}, {0x1003}},
      {"bit mask 0Fh", {}, {0x0F08}},
      {"map mask 5", {0x0502}, {}},
      {"OR and map mask 5", {0x0502}, {0x1003}},
  };
  const Fonts fonts;
  for (const WriteState& state : states) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << c.segment << ":" << c.offset << " " << state.name);
      auto by_word = std::make_unique<Machine>(fonts);
      auto by_bytes = std::make_unique<Machine>(fonts);
      for (Machine* m : {by_word.get(), by_bytes.get()}) {
        m->write_byte(kEgaPage0Segment, 0x0100, 0x5A);
        m->read_byte(kEgaPage0Segment, 0x0100);
        for (const uint16_t value : state.sequencer) m->out_word(0x3C4, value);
        for (const uint16_t value : state.graphics) m->out_word(0x3CE, value);
      }
      const uint64_t before = by_word->generation;
      by_word->write_word(c.segment, c.offset, 0xC381);
      by_bytes->write_byte(c.segment, c.offset, 0x81);
      by_bytes->write_byte(c.segment, static_cast<uint16_t>(c.offset + 1), 0xC3);
      EXPECT_TRUE(snapshot(*by_word) == snapshot(*by_bytes));
      EXPECT_NE(by_word->generation, before);
    }
  }
}

// A log of the colour memory sees both bytes of a word, low byte first.
TEST(DisplayMemory, LogSeesBothBytesOfAWord) {
  const Fonts fonts;
  Machine m(fonts);
  EventLog<ColourWrite> log(8);
  m.colour_write_log = &log;
  m.write_word(kColourSegment, 0x0014, 0xC381);
  const std::vector<ColourWrite> expected = {{0xB8014, 0x81}, {0xB8015, 0xC3}};
  EXPECT_EQ(log.events(), expected);
  EXPECT_EQ(log.count(), 2u);
  EXPECT_EQ(m.colour.bytes[0x14], 0x81);
  EXPECT_EQ(m.colour.bytes[0x15], 0xC3);
}

}  // namespace
