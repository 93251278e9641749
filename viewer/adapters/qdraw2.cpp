#include "viewer/adapters/qdraw2.h"

#include <bit>
#include <initializer_list>

#include "machine/colour_memory.h"
#include "machine/video_modes.h"
#include "viewer/adapters/line_walk.h"
#include "viewer/platform/memory.h"

namespace zel {

namespace {

constexpr int kEgaWidth = 640;
constexpr int kEgaHeight = 350;
constexpr int kEgaRowBytes = 80;
constexpr int kEgaPageBytes = kEgaRowBytes * kEgaHeight;
constexpr int kBufferRows = 200;

constexpr uint16_t kSequencer = 0x3C4;
constexpr uint16_t kGraphics = 0x3CE;
constexpr uint16_t kEvenBank = machine::kColourSegment;
constexpr uint16_t kOddBank = machine::kColourSegment + machine::ColourMemory::kOddBank / 16;
constexpr int kCgaRowBytes = machine::ColourMemory::kCgaRowBytes;

// A register write: index in the low byte, value in the high byte.
void set_register(uint16_t port, uint8_t index, uint8_t value) {
  outpw(port, static_cast<uint16_t>(value << 8 | index));
}

// A pixel of a 1-bit-per-pixel layout (an EGA plane, the high-resolution buffer): byte address a
// and the pixel's bit m, the leftmost pixel of a byte in bit 7. Pixel sets the bit m of byte a.
template <class Pixel>
class BitPosition {
 public:
  BitPosition(Pixel pixel, int stride) : pixel_(pixel), stride_(stride) {}
  void start(int x, int y, int row_step) {
    a_ = y * stride_ + (x >> 3);
    m_ = static_cast<uint8_t>(0x80 >> (x & 7));
    row_bytes_ = row_step * stride_;
  }
  void set() { pixel_(a_, m_); }
  // The byte advances as the bit leaves bit 0 and comes back as 80h.
  void right() {
    a_ += m_ & 1;
    m_ = std::rotr(m_, 1);
  }
  void row() { a_ += row_bytes_; }

 private:
  Pixel pixel_;
  int stride_;
  int a_ = 0, row_bytes_ = 0;
  uint8_t m_ = 0x80;
};

// An EGA pixel: the read loads the latches, and the write of the mask, with the OR function,
// sets the pixel's bit in the planes of the map mask and keeps the byte's other bits.
struct EgaPixel {
  uint16_t segment;
  void operator()(int a, uint8_t m) const {
    const uint16_t address = static_cast<uint16_t>(a);
    peekb(segment, address);
    pokeb(segment, address, m);
  }
};

struct BufferPixel {
  uint8_t* buffer;
  void operator()(int a, uint8_t m) const { buffer[a] |= m; }
};

// A pixel of the 2-bit buffer: byte a, the colour c at the pixel's two bits and their mask k.
class LowPosition {
 public:
  LowPosition(uint8_t* buffer, int stride, uint8_t colour)
      : buffer_(buffer), stride_(stride), colour_(colour) {}
  void start(int x, int y, int row_step) {
    const int s = 2 * (3 - (x & 3));
    a_ = y * stride_ + (x >> 2);
    c_ = static_cast<uint8_t>(colour_ << s);
    k_ = static_cast<uint8_t>(3 << s);
    row_bytes_ = row_step * stride_;
  }
  void set() { buffer_[a_] |= c_; }
  // The byte advances as the mask leaves bits 1-0 and comes back as bits 7-6.
  void right() {
    a_ += k_ & 1;
    c_ = std::rotr(c_, 2);
    k_ = std::rotr(k_, 2);
  }
  void row() { a_ += row_bytes_; }

 private:
  uint8_t* buffer_;
  int stride_;
  uint8_t colour_;
  int a_ = 0, row_bytes_ = 0;
  uint8_t c_ = 0, k_ = 0;
};

}  // namespace

void ELINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, uint16_t segment) {
  set_register(kGraphics, 3, 0x10);
  set_register(kGraphics, 8, 0xFF);
  set_register(kSequencer, 2, static_cast<uint8_t>(colour));
  draw_clipped(x1, y1, x2, y2, BitPosition(EgaPixel{segment}, kEgaRowBytes), kEgaWidth, kEgaHeight);
  set_register(kGraphics, 3, 0x00);
  set_register(kSequencer, 2, 0x0F);
}

// Only words that lie wholly inside the page are stored, and rows = 0 clears nothing.
void ECLEAR(uint16_t offset, uint16_t width, uint16_t rows, uint16_t segment) {
  const int words = width / 2;
  const int gap = kEgaRowBytes - 2 * words;
  int p = offset;
  for (int row = 0; row < rows && p < kEgaPageBytes; ++row) {
    for (int word = 0; word < words; ++word, p += 2) {
      if (p + 2 <= kEgaPageBytes) poke(segment, static_cast<uint16_t>(p), 0);
    }
    p += gap;
  }
}

// A colour above 3 is cut to its low two bits, so that it never spills into the next pixel.
void CLINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, uint8_t* buffer,
           uint16_t stride) {
  draw_clipped(x1, y1, x2, y2, LowPosition(buffer, stride, static_cast<uint8_t>(colour & 3)),
               4 * stride, kBufferRows);
}

void CLINEH(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer, uint16_t stride) {
  draw_clipped(x1, y1, x2, y2, BitPosition(BufferPixel{buffer}, stride), 8 * stride, kBufferRows);
}

void CCLEAR(uint8_t* buffer, uint16_t count, uint16_t value) {
  const uint8_t low = static_cast<uint8_t>(value);
  const uint8_t high = static_cast<uint8_t>(value >> 8);
  for (int i = 0; i < count; ++i) {
    buffer[2 * i] = low;
    buffer[2 * i + 1] = high;
  }
}

void CLOAD(uint16_t offset, const uint8_t* buffer, uint16_t width, uint16_t rows) {
  const int words = width / 2;
  const int pairs = rows / 2;
  for (const int parity : {0, 1}) {
    const uint16_t bank = parity == 0 ? kEvenBank : kOddBank;
    for (int k = 0; k < pairs; ++k) {
      const uint8_t* source = buffer + (2 * k + parity) * width;
      const int target = offset + kCgaRowBytes * k;
      for (int w = 0; w < words; ++w) {
        const uint16_t word = static_cast<uint16_t>(source[2 * w + 1] << 8 | source[2 * w]);
        poke(bank, static_cast<uint16_t>(target + 2 * w), word);
      }
    }
  }
}

}  // namespace zel
