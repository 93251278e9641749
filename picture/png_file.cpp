#include "picture/png_file.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <stdexcept>

#include "picture/atomic_file.h"

namespace zel::picture {

namespace {

int bits_for(size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

void append(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// Several pixels to a byte, the leftmost in the high bits; the last byte of a row filled with 0.
// The count a byte is fixed, so that the compiler unrolls and vectorises the loop.
template <int kBits>
void pack_fixed(const uint8_t* from, int width, uint8_t* to) {
  constexpr int kPerByte = 8 / kBits;
  const int whole = width / kPerByte;
  for (int i = 0; i < whole; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < kPerByte; ++k) byte = byte << kBits | from[i * kPerByte + k];
    to[i] = static_cast<uint8_t>(byte);
  }
  const int rest = width % kPerByte;
  if (rest == 0) return;
  unsigned byte = 0;
  for (int k = 0; k < kPerByte; ++k)
    byte = byte << kBits | (k < rest ? from[whole * kPerByte + k] : 0);
  to[whole] = static_cast<uint8_t>(byte);
}

void pack(const uint8_t* from, int width, int bits, uint8_t* to) {
  switch (bits) {
    case 1:
      return pack_fixed<1>(from, width, to);
    case 2:
      return pack_fixed<2>(from, width, to);
    case 4:
      return pack_fixed<4>(from, width, to);
    default:
      std::copy(from, from + width, to);
  }
}

// The whole stream into out, each row packed by packed_row(y). libpng ends an error by a jump back
// to the caller's setjmp, so this function keeps nothing of its own that needs destroying.
template <typename PackedRow>
void write_stream(png_structp png, png_infop info, Size size, const std::vector<uint32_t>& palette,
                  const PngOptions& options, PackedRow packed_row) {
  const int bits = bits_for(palette.size());
  png_set_IHDR(png, info, static_cast<png_uint_32>(size.w), static_cast<png_uint_32>(size.h), bits,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {static_cast<png_byte>(palette[i] >> 16), static_cast<png_byte>(palette[i] >> 8),
                  static_cast<png_byte>(palette[i])};
  }
  png_set_PLTE(png, info, colours, static_cast<int>(palette.size()));
  // A palette picture gains nothing from row filters.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, options.deflate_level);
  png_set_compression_strategy(png, options.deflate_strategy);
  png_write_info(png, info);
  for (int y = 0; y < size.h; ++y) png_write_row(png, packed_row(y, bits));
  png_write_end(png, info);
}

// A picture of this size and palette whose rows packed_row(y, bits) gives, as PNG bytes.
template <typename PackedRow>
std::vector<uint8_t> encode_rows(Size size, const std::vector<uint32_t>& palette,
                                 const PngOptions& options, PackedRow packed_row) {
  if (size.w <= 0 || size.h <= 0 || palette.empty() || palette.size() > 256) {
    throw std::invalid_argument("no picture to encode");
  }
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("the PNG encoder failed");
  }
  png_set_write_fn(png, &out, append, no_flush);
  if (options.aspect) {
    png_set_pHYs(png, info, options.aspect->x, options.aspect->y, PNG_RESOLUTION_UNKNOWN);
  }
  write_stream(png, info, size, palette, options, packed_row);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::vector<uint8_t> encode_png(const IndexedImage& image, const PngOptions& options) {
  std::vector<uint8_t> row(static_cast<size_t>(std::max(image.width, 0)));
  return encode_rows({image.width, image.height}, image.palette, options, [&](int y, int bits) {
    pack(image.row(y), image.width, bits, row.data());
    return row.data();
  });
}

std::vector<uint8_t> encode_display_shaped_png(const IndexedImage& native, Size size,
                                               const PngOptions& options) {
  const DisplayShaper shaper(native, size);
  std::vector<uint8_t> wide(static_cast<size_t>(std::max(size.w, 0)));
  std::vector<uint8_t> row(wide.size());
  int packed_source = -2;  // no row packed yet
  return encode_rows(size, native.palette, options, [&](int y, int bits) {
    const int source = shaper.source_row(y);
    if (source != packed_source) {
      shaper.row(y, wide.data());
      pack(wide.data(), size.w, bits, row.data());
      packed_source = source;
    }
    return row.data();
  });
}

bool write_png_file(const std::string& path, const IndexedImage& image, const PngOptions& options,
                    std::string& reason) {
  return write_file_atomically(path, encode_png(image, options), reason);
}

}  // namespace zel::picture
