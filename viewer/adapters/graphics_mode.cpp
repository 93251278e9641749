#include "viewer/adapters/adapters.h"
#include "viewer/adapters/video_call.h"

namespace zel {

void initgraphics(int16_t mode) {
  switch (mode) {
    case 1:
      video_call(0x00, 0x10);
      video_call(0x05, 0x00);
      break;
    case 2:
      video_call(0x00, 0x06);
      break;
    case 3:
      video_call(0x00, 0x04);
      break;
    case 4:
      video_call(0x40);
      HERdisplay(1);
      break;
    default:
      break;
  }
}

void exitgraphics(int16_t mode) {
  if (mode == 4) {
    video_call(0x41);
  } else {
    video_call(0x00, 0x03);
  }
}

}  // namespace zel
