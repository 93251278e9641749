// The reference for a picture of a model file: the least program that does zel's job for
// `zel --output OUT --adapter ega MODEL`, timed beside it by `make compare`. It reads the text,
// parses it, projects the points in floating point, draws the lines by a textbook integer line
// walk into a 640x350 buffer of one byte a pixel, scales that to 1280x960, and writes a 4-bit
// palette PNG with zlib level 1, whole and synced to a temporary name that is then renamed, as zel
// writes its pictures. With --no-sync it writes the file in place and does not wait for the disk.
//
//   zel_reference_picture [--no-sync] MODEL OUT.png
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr int kOutWidth = 1280;
constexpr int kOutHeight = 960;
// The EGA mode's drawing area: its width and centre, the aspect of its pixels and the eye's
// distance.
constexpr double kAreaWidth = 480.0;
constexpr double kCentreX = 400.0;
constexpr double kAspect = 5.0 / 7.0;
constexpr double kDistance = 3.0 * kAreaWidth;

constexpr uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Text {
  const char* at;
  const char* end;

  void skip_space() {
    while (at < end && (*at == ' ' || (*at >= '\t' && *at <= '\r'))) ++at;
  }
  bool integer(long& value) {
    skip_space();
    const auto [stop, status] = std::from_chars(at, end, value);
    at = stop;
    return status == std::errc();
  }
  bool real(float& value) {
    skip_space();
    const auto [stop, status] = std::from_chars(at, end, value);
    at = stop;
    return status == std::errc();
  }
};

bool read_file(const char* path, std::string& text) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return true;
}

void set(std::vector<uint8_t>& frame, int x, int y, uint8_t colour) {
  if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) frame[y * kWidth + x] = colour;
}

// Bresenham's line walk, both end points included.
void line(std::vector<uint8_t>& frame, int x0, int y0, int x1, int y1, uint8_t colour) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    set(frame, x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void append(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

std::vector<uint8_t> png_of(const std::vector<uint8_t>& picture) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_write_fn(png, &out, append, no_flush);
  png_set_IHDR(png, info, kOutWidth, kOutHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] = {static_cast<png_byte>(kPalette[i] >> 16), static_cast<png_byte>(kPalette[i] >> 8),
                  static_cast<png_byte>(kPalette[i])};
  }
  png_set_PLTE(png, info, colours, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  std::vector<uint8_t> row(kOutWidth / 2);
  for (int y = 0; y < kOutHeight; ++y) {
    const uint8_t* from = &picture[static_cast<size_t>(y) * kOutWidth];
    for (int x = 0; x < kOutWidth / 2; ++x)
      row[x] = static_cast<uint8_t>(from[2 * x] << 4 | from[2 * x + 1]);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, bool sync) {
  const std::string temporary = sync ? path + ".tmp" : path;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (sync) ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (sync) ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  bool sync = true;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--no-sync") == 0) {
    sync = false;
    first = 2;
  }
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: zel_reference_picture [--no-sync] MODEL OUT.png\n");
    return 2;
  }
  std::string model_text;
  if (!read_file(argv[first], model_text)) {
    std::perror(argv[first]);
    return 1;
  }
  Text text{model_text.data(), model_text.data() + model_text.size()};
  long np = 0;
  if (!text.integer(np) || np < 1) return 1;
  std::vector<float> points(static_cast<size_t>(3 * np));
  for (float& value : points) {
    if (!text.real(value)) return 1;
  }
  long nl = 0;
  if (!text.integer(nl) || nl < 1) return 1;
  std::vector<long> records(static_cast<size_t>(2 * nl));
  for (long& value : records) {
    if (!text.integer(value)) return 1;
  }

  // Centred on the box of the points, scaled so that its half-diagonal nearly fills the area.
  float low[3] = {points[0], points[1], points[2]};
  float high[3] = {points[0], points[1], points[2]};
  for (long k = 0; k < np; ++k) {
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], points[3 * k + a]);
      high[a] = std::max(high[a], points[3 * k + a]);
    }
  }
  double centre[3];
  double r2 = 0.0;
  for (int a = 0; a < 3; ++a) {
    centre[a] = (low[a] + high[a]) / 2.0;
    const double half = high[a] - centre[a];
    r2 += half * half;
  }
  const double scale =
      r2 > 0.0
          ? 1.0 / std::sqrt(r2 * (1.0 / (kDistance * kDistance) + 4.0 / (kAreaWidth * kAreaWidth)))
          : 0.0;
  // Seen from the side, the view SHOW first draws, in perspective.
  const double lon = 0.0;
  const double c = std::cos(lon);
  const double s = std::sin(lon);
  std::vector<int> screen(static_cast<size_t>(2 * np));
  for (long k = 0; k < np; ++k) {
    const double x = (points[3 * k] - centre[0]) * scale;
    const double y = (points[3 * k + 1] - centre[1]) * scale;
    const double z = (points[3 * k + 2] - centre[2]) * scale;
    const double d = 1.0 - (s * x + c * y) / kDistance;
    screen[2 * k] = static_cast<int>(kCentreX + (c * x - s * y) / d);
    screen[2 * k + 1] = static_cast<int>(kHeight / 2 - z * kAspect / d);
  }

  std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * kHeight, 0);
  long pen = -1;
  for (long i = 0; i < nl; ++i) {
    const long point = records[2 * i] - 1;
    const long colour = records[2 * i + 1];
    if (point < 0 || point >= np) continue;
    if (colour != 0 && pen >= 0) {
      line(frame, screen[2 * pen], screen[2 * pen + 1], screen[2 * point], screen[2 * point + 1],
           static_cast<uint8_t>(colour & 15));
    }
    pen = point;
  }

  // To the 4:3 picture: each pixel twice across, each row under the centre of the rows it covers.
  std::vector<uint8_t> picture(static_cast<size_t>(kOutWidth) * kOutHeight);
  int previous = -1;
  for (int y = 0; y < kOutHeight; ++y) {
    uint8_t* to = &picture[static_cast<size_t>(y) * kOutWidth];
    const int source = (2 * y + 1) * kHeight / (2 * kOutHeight);
    if (source == previous) {
      std::memcpy(to, to - kOutWidth, kOutWidth);
      continue;
    }
    const uint8_t* from = &frame[static_cast<size_t>(source) * kWidth];
    for (int x = 0; x < kOutWidth; ++x) to[x] = from[x / 2];
    previous = source;
  }

  if (!write_file(argv[first + 1], png_of(picture), sync)) {
    std::perror(argv[first + 1]);
    return 1;
  }
  return 0;
}
