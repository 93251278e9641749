#include "machine/machine.h"
#include "machine/video_bios.h"

namespace {

constexpr uint16_t kCgaBytes = 0x4000;

void reset_pages(VideoState& video) {
  video.active_page = 0;
  for (VideoState::Cursor& c : video.cursor) c = {};
}

}  // namespace

void set_video_mode(Machine& m, uint8_t mode) {
  switch (mode) {
    case 0x03:
      for (uint16_t offset = 0; offset < kTextPages * kTextPageSize; offset += 2) {
        m.write_word(kTextSegment, offset, 0x0720);
      }
      break;
    case 0x10:
      m.ega.reset();
      break;
    case 0x06:
    case 0x04:
      for (uint16_t offset = 0; offset < kCgaBytes; ++offset) m.write_byte(0xB800, offset, 0);
      break;
    default:
      // A mode this PC has no adapter for changes nothing.
      return;
  }
  m.video.mode = mode;
  reset_pages(m.video);
}

void select_page(Machine& m, uint8_t page) {
  // Text mode has eight pages, the EGA mode two; the CGA modes one.
  const int pages = m.video.mode == 0x03 ? kTextPages : m.video.mode == 0x10 ? 2 : 1;
  if (page < pages) m.video.active_page = page;
}

bool graphics_mode_on(const Machine& m) {
  return m.video.mode != 0x03 || m.hercules.graphics_on();
}
