#include "machine/video_bios.h"

#include "machine/machine.h"

void video_bios(Machine& m, Regs& r) {
  if (r.ah >= 0x40 && r.ah <= 0x49) {
    const uint8_t function = r.ah;
    m.hercules.call(r);
    // Leaving Hercules graphics puts the adapter back into the colour text mode.
    if (function == 0x41) set_video_mode(m, 0x03);
    return;
  }
  switch (r.ah) {
    case 0x00:
      set_video_mode(m, r.al);
      break;
    case 0x02:
      set_cursor(m, r.bh, r.dh, r.dl);
      break;
    case 0x03: {
      const VideoState::Cursor& c = m.video.cursor[r.bh % kTextPages];
      r.dh = c.row;
      r.dl = c.column;
      break;
    }
    case 0x05:
      select_page(m, r.al);
      break;
    case 0x06:
      scroll_up(m, r.al, r.bh, r.ch, r.cl, r.dh, r.dl);
      break;
    case 0x0E:
      teletype(m, r.al);
      break;
    default:
      break;
  }
}
