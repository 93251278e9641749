#include "picture/gif_file.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>

namespace {

using zel::picture::GifAnimation;
using zel::picture::IndexedImage;
using zel::picture::turn_delays;

TEST(GifFile, DelaysOfATurn) {
  struct Case {
    int frames;
    int sum, shortest, longest;
  };
  const Case cases[] = {
      {36, 200, 5, 6},
      {1, 200, 200, 200},
      {7, 200, 28, 29},
      {100, 200, 2, 2},
      // More frames than a turn of two seconds has room for: each the shortest delay.
      {150, 300, 2, 2},
  };
  for (const Case& c : cases) {
    const std::vector<int> delays = turn_delays(c.frames);
    ASSERT_EQ(delays.size(), static_cast<size_t>(c.frames));
    EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0), c.sum) << c.frames;
    EXPECT_EQ(*std::min_element(delays.begin(), delays.end()), c.shortest) << c.frames;
    EXPECT_EQ(*std::max_element(delays.begin(), delays.end()), c.longest) << c.frames;
  }
  EXPECT_TRUE(turn_delays(0).empty());
}

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

int read_bytes(GifFileType* gif, GifByteType* to, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(length), reader->bytes->size() - reader->at);
  std::memcpy(to, reader->bytes->data() + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint32_t> colours;
  bool loops_forever = false;
  std::vector<int> delays;
  // Each frame as a viewer shows it: drawn over the one before.
  std::vector<std::vector<uint8_t>> frames;
};

Decoded decode(const std::vector<uint8_t>& bytes) {
  Decoded d;
  Reader reader{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, read_bytes, &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "giflib cannot read the animation";
    if (gif) DGifCloseFile(gif, &error);
    return d;
  }
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  for (int i = 0; gif->SColorMap && i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType c = gif->SColorMap->Colors[i];
    d.colours.push_back(static_cast<uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue));
  }
  std::vector<uint8_t> canvas(static_cast<size_t>(d.width) * d.height, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      const ExtensionBlock& next = image.ExtensionBlocks[e + 1];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 &&
          next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0) {
        d.loops_forever = true;
      }
    }
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      d.delays.push_back(control.DelayTime);
      EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    }
    const GifImageDesc& at = image.ImageDesc;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        canvas[static_cast<size_t>(at.Top + y) * d.width + at.Left + x] =
            image.RasterBits[y * at.Width + x];
      }
    }
    d.frames.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return d;
}

// A square that moves one step right each frame, a one-pixel line, and frames that repeat.
std::vector<IndexedImage> moving_square(const std::vector<uint32_t>& palette, int count) {
  std::vector<IndexedImage> frames;
  for (int f = 0; f < count; ++f) {
    IndexedImage image(64, 48, palette);
    const int shift = f % 3 == 2 ? f - 1 : f;  // every third frame repeats the one before
    for (int y = 10; y < 20; ++y) {
      for (int x = 5 + shift; x < 15 + shift; ++x) {
        image.set(x, y, static_cast<uint8_t>(1 + (x + y) % (palette.size() - 1)));
      }
    }
    for (int x = 0; x < 64; ++x) image.set(x, 40, static_cast<uint8_t>(palette.size() - 1));
    frames.push_back(image);
  }
  return frames;
}

TEST(GifFile, EveryFrameReadsBackAsWrittenInEachPaletteSize) {
  const std::vector<std::vector<uint32_t>> palettes = {
      {0x000000, 0xFFFFFF},
      {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF},
      {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA, 0x555555,
       0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF},
  };
  for (const auto& palette : palettes) {
    const std::vector<IndexedImage> frames = moving_square(palette, 6);
    const std::vector<int> delays = turn_delays(6);
    GifAnimation animation(64, 48, palette);
    for (size_t i = 0; i < frames.size(); ++i) animation.add_frame(frames[i], delays[i]);
    const Decoded d = decode(animation.finish());
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 48);
    EXPECT_EQ(d.colours, palette);
    EXPECT_TRUE(d.loops_forever) << palette.size();
    EXPECT_EQ(d.delays, delays);
    ASSERT_EQ(d.frames.size(), frames.size()) << palette.size();
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(d.frames[i], frames[i].pixels) << palette.size() << " colours, frame " << i;
    }
  }
}

TEST(GifFile, AColourTableOfAPowerOfTwo) {
  const std::vector<uint32_t> palette = {0x000000, 0x112233, 0x445566};
  GifAnimation animation(8, 8, palette);
  animation.add_frame(IndexedImage(8, 8, palette), 10);
  const Decoded d = decode(animation.finish());
  EXPECT_EQ(d.colours, (std::vector<uint32_t>{0x000000, 0x112233, 0x445566, 0x000000}));
}

}  // namespace
