#include "machine/video_bios.h"

namespace zel::machine {

void video_bios(const VideoBios& bios, Regs& r) {
  if (r.ah >= 0x40 && r.ah <= 0x49) {
    const uint8_t function = r.ah;
    bios.bus.hercules.call(r);
    // Leaving Hercules graphics puts the adapter back into the colour text mode.
    if (function == 0x41) set_video_mode(bios, kTextMode);
    return;
  }
  switch (r.ah) {
    case 0x00:
      set_video_mode(bios, r.al);
      break;
    case 0x02:
      set_cursor(bios.video, r.bh, r.dh, r.dl);
      break;
    case 0x03: {
      const VideoState::Cursor& c = bios.video.cursor[r.bh % kTextPages];
      r.dh = c.row;
      r.dl = c.column;
      break;
    }
    case 0x05:
      select_page(bios.video, r.al);
      break;
    case 0x06:
      scroll_up(bios, r.al, r.bh, r.ch, r.cl, r.dh, r.dl);
      break;
    case 0x0E:
      teletype(bios, r.al);
      break;
    default:
      break;
  }
}

}  // namespace zel::machine
