#include "machine/video_bios.h"

namespace zel::machine {

namespace {

constexpr uint16_t kCgaBytes = 0x4000;

void reset_pages(VideoState& video) {
  video.active_page = 0;
  for (VideoState::Cursor& c : video.cursor) c = {};
}

}  // namespace

// The modes this PC has an adapter for, and what setting each clears: text mode fills all eight
// pages with blanks in attribute 07h (grey on black), the EGA mode clears its planes and registers,
// the two CGA modes share one 16 KiB buffer and clear it to colour 0.
void set_video_mode(const VideoBios& bios, uint8_t mode) {
  switch (mode) {
    case kTextMode:
      for (uint16_t offset = 0; offset < kTextPages * kTextPageSize; offset += 2) {
        bios.bus.write_word(kColourSegment, offset, 0x0720);
      }
      break;
    case kEgaMode:
      bios.bus.ega.reset();
      break;
    case kCgaHighMode:
    case kCgaLowMode:
      for (uint16_t offset = 0; offset < kCgaBytes; ++offset) {
        bios.bus.write_byte(kColourSegment, offset, 0);
      }
      break;
    default:
      // A mode this PC has no adapter for changes nothing.
      return;
  }
  bios.video.mode = mode;
  reset_pages(bios.video);
}

void select_page(VideoState& video, uint8_t page) {
  // Text mode has eight pages, the EGA mode two; the CGA modes one.
  const int pages = video.mode == kTextMode ? kTextPages : video.mode == kEgaMode ? 2 : 1;
  if (page < pages) video.active_page = page;
}

bool graphics_mode_on(const VideoState& video, const HerculesExtension& hercules) {
  return video.mode != kTextMode || hercules.graphics_on();
}

}  // namespace zel::machine
