#include "picture/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <stdexcept>

namespace zel::picture {

namespace {

int append(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

void check(int status, const char* what) {
  if (status != GIF_OK) throw std::runtime_error(std::string("GIF encoder: ") + what);
}

// The rectangle of pixels in which two frames differ; 1x1 at the corner when none do.
struct Change {
  int x = 0, y = 0, w = 1, h = 1;
};

Change change_between(const IndexedImage& before, const IndexedImage& after) {
  int top = after.height, bottom = -1, left = after.width, right = -1;
  for (int y = 0; y < after.height; ++y) {
    const uint8_t* a = before.row(y);
    const uint8_t* b = after.row(y);
    if (std::equal(a, a + after.width, b)) continue;
    top = std::min(top, y);
    bottom = y;
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = after.width - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::vector<int> turn_delays(int frames, int total) {
  std::vector<int> delays;
  if (frames <= 0) return delays;
  for (long i = 0; i < frames; ++i) {
    const long start = i * total / frames;
    const long end = (i + 1) * total / frames;
    delays.push_back(std::max(2, static_cast<int>(end - start)));
  }
  return delays;
}

GifAnimation::GifAnimation(int width, int height, const std::vector<uint32_t>& palette)
    : width_(width), height_(height) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || palette.empty() ||
      palette.size() > 256) {
    throw std::invalid_argument("no animation of that size or palette");
  }
  int error = 0;
  gif_.reset(EGifOpen(&bytes_, append, &error));
  if (!gif_) throw std::runtime_error("GIF encoder: cannot start");
  EGifSetGifVersion(gif_.get(), true);
  // The colour table has a power of two entries; the ones past the palette are black.
  int bits = 1;
  while ((1u << bits) < palette.size()) ++bits;
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  if (map == nullptr) throw std::bad_alloc();
  for (int i = 0; i < (1 << bits); ++i) {
    const uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    map->Colors[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                      static_cast<GifByteType>(c)};
  }
  const int status = EGifPutScreenDesc(gif_.get(), width, height, bits, 0, map);
  GifFreeMapObject(map);
  check(status, "screen descriptor");
  // The NETSCAPE2.0 application block: loop count 0, forever.
  check(EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE), "loop extension");
  check(EGifPutExtensionBlock(gif_.get(), 11, "NETSCAPE2.0"), "loop extension");
  const GifByteType loop[3] = {1, 0, 0};
  check(EGifPutExtensionBlock(gif_.get(), 3, loop), "loop extension");
  check(EGifPutExtensionTrailer(gif_.get()), "loop extension");
}

void GifAnimation::Closer::operator()(GifFileType* gif) const {
  EGifCloseFile(gif, nullptr);
}

void GifAnimation::add_frame(const IndexedImage& frame, int delay) {
  if (!gif_ || frame.width != width_ || frame.height != height_) {
    throw std::invalid_argument("a frame of another size");
  }
  const Change c =
      previous_.pixels.empty() ? Change{0, 0, width_, height_} : change_between(previous_, frame);
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType block[4];
  EGifGCBToExtension(&control, block);
  check(EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, 4, block), "frame delay");
  check(EGifPutImageDesc(gif_.get(), c.x, c.y, c.w, c.h, false, nullptr), "image descriptor");
  std::vector<GifPixelType> line(static_cast<size_t>(c.w));
  for (int y = c.y; y < c.y + c.h; ++y) {
    std::copy_n(frame.row(y) + c.x, c.w, line.begin());
    check(EGifPutLine(gif_.get(), line.data(), c.w), "image data");
  }
  previous_ = frame;
}

std::vector<uint8_t> GifAnimation::finish() {
  int error = 0;
  if (!gif_) throw std::logic_error("the animation is finished");
  const int status = EGifCloseFile(gif_.release(), &error);
  check(status, "end of file");
  return std::move(bytes_);
}

}  // namespace zel::picture
