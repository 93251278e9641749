#include "picture/png_file.h"

#include "picture/display_shape.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "tests/scratch_dir.h"

namespace {

using zel::picture::encode_png;
using zel::picture::IndexedImage;
using zel::picture::PixelAspect;
using zel::picture::PngOptions;

// What libpng reads back from a PNG in memory, one byte a pixel.
struct Decoded {
  int width = 0, height = 0, bit_depth = 0, colour_type = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> pixels;
  std::optional<PixelAspect> aspect;
  int unit = -1;
};

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

void read_bytes(png_structp png, png_bytep to, size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (reader->at + length > reader->bytes->size()) png_error(png, "read past the end");
  std::memcpy(to, reader->bytes->data() + reader->at, length);
  reader->at += length;
}

Decoded decode(const std::vector<uint8_t>& bytes) {
  Decoded d;
  Reader reader{&bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    ADD_FAILURE() << "libpng cannot read the picture";
    return {};
  }
  png_set_read_fn(png, &reader, read_bytes);
  png_read_info(png, info);
  d.width = static_cast<int>(png_get_image_width(png, info));
  d.height = static_cast<int>(png_get_image_height(png, info));
  d.bit_depth = png_get_bit_depth(png, info);
  d.colour_type = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count)) {
    for (int i = 0; i < count; ++i) {
      d.palette.push_back(
          static_cast<uint32_t>(colours[i].red << 16 | colours[i].green << 8 | colours[i].blue));
    }
  }
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &x, &y, &unit)) {
    d.aspect = PixelAspect{x, y};
    d.unit = unit;
  }
  png_set_packing(png);
  png_read_update_info(png, info);
  d.pixels.resize(static_cast<size_t>(d.width) * d.height);
  for (int row = 0; row < d.height; ++row) png_read_row(png, &d.pixels[row * d.width], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return d;
}

// Every colour in use, in a pattern with runs and single pixels, at a width that leaves part of
// the last byte of each row unused.
IndexedImage pattern(int width, int height, std::vector<uint32_t> palette) {
  IndexedImage image(width, height, palette);
  const int n = static_cast<int>(palette.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.set(x, y, static_cast<uint8_t>(x < width / 2 ? (x * 7 + y * 3) % n : (y / 4) % n));
    }
  }
  return image;
}

TEST(PngFile, TheFewestBitsAPixelThePaletteNeeds) {
  struct Case {
    size_t colours;
    int bits;
  };
  const Case cases[] = {{2, 1}, {4, 2}, {16, 4}, {200, 8}};
  for (const Case& c : cases) {
    std::vector<uint32_t> palette;
    for (size_t i = 0; i < c.colours; ++i) palette.push_back(static_cast<uint32_t>(i * 0x010305));
    // Rows of one pixel, of whole bytes, and of a part byte at every depth.
    for (const int width : {1, 8, 37}) {
      const IndexedImage image = pattern(width, 11, palette);
      const Decoded d = decode(encode_png(image));
      EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE) << c.colours;
      EXPECT_EQ(d.bit_depth, c.bits) << c.colours;
      EXPECT_EQ(d.width, width);
      EXPECT_EQ(d.height, 11);
      EXPECT_EQ(d.palette, palette) << c.colours;
      EXPECT_EQ(d.pixels, image.pixels) << c.colours << " colours, width " << width;
    }
  }
}

// The 4:3 picture encoded as it is shaped is the bytes of the picture shaped, then encoded: for
// every adapter's size and palette, at 4:3 sizes and at sizes with a border.
TEST(PngFile, EncodedAsShapedIsEncodedAfterShaping) {
  struct Case {
    int width, height;
    size_t colours;
  };
  const Case natives[] = {{640, 350, 16}, {640, 200, 2}, {320, 200, 4}, {720, 348, 2}};
  const zel::picture::Size sizes[] = {{1280, 960}, {640, 480}, {256, 256}, {300, 100}, {37, 11}};
  for (const Case& c : natives) {
    std::vector<uint32_t> palette;
    for (size_t i = 0; i < c.colours; ++i) palette.push_back(static_cast<uint32_t>(i * 0x050301));
    const IndexedImage native = pattern(c.width, c.height, palette);
    for (const zel::picture::Size size : sizes) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                   std::to_string(size.w) + "x" + std::to_string(size.h));
      EXPECT_EQ(zel::picture::encode_display_shaped_png(native, size),
                encode_png(zel::picture::display_shape(native, size)));
    }
  }
}

TEST(PngFile, APixelShapeOnlyWhenAsked) {
  const IndexedImage image = pattern(640, 350, {0x000000, 0xFFFFFF});
  const Decoded plain = decode(encode_png(image));
  EXPECT_FALSE(plain.aspect.has_value());
  const Decoded shaped = decode(encode_png(image, PngOptions{PixelAspect{48, 35}}));
  ASSERT_TRUE(shaped.aspect.has_value());
  EXPECT_EQ(shaped.aspect->x, 48u);
  EXPECT_EQ(shaped.aspect->y, 35u);
  EXPECT_EQ(shaped.unit, PNG_RESOLUTION_UNKNOWN);
  EXPECT_EQ(shaped.pixels, image.pixels);
}

TEST(PngFile, WrittenWholeAndRefusedOnAFifo) {
  zel_test::ScratchDir dir;
  const IndexedImage image = pattern(64, 48, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF});
  std::string reason;
  ASSERT_TRUE(zel::picture::write_png_file((dir / "a.png").string(), image, {}, reason)) << reason;
  EXPECT_EQ(std::filesystem::file_size(dir / "a.png"), encode_png(image).size());
  ASSERT_EQ(::mkfifo((dir / "f.png").c_str(), 0600), 0);
  EXPECT_FALSE(zel::picture::write_png_file((dir / "f.png").string(), image, {}, reason));
  EXPECT_EQ(reason, "it is a FIFO, not a regular file");
}

}  // namespace
