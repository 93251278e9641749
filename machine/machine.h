#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "machine/bus.h"
#include "machine/font.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "machine/phosphor.h"
#include "machine/regs.h"
#include "machine/video_bios.h"

namespace zel::machine {

// The virtual PC the viewer runs on: the display hardware on its bus, and above it the video BIOS,
// the keyboard and the mouse driver, joined here to the host that feeds them. Each test builds
// its own; the process builds one and hands it to the viewer.
class Machine : public Bus {
 public:
  explicit Machine(const Fonts& display_fonts) : fonts(display_fonts) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Software interrupts: 10h video BIOS, 16h keyboard BIOS, 33h mouse driver.
  void int10(Regs& r) {
    ++generation;
    // The Hercules extension's move and line come once per segment of a frame: handed to the
    // extension here, as the video BIOS would hand them, without the trip through it.
    if (r.ah == 0x48 || r.ah == 0x49) {
      hercules.call(r);
      return;
    }
    video_bios({*this, video, fonts}, r);
  }
  void int16(Regs& r);
  void int33(Regs& r);

  // A graphics mode is on (10h, 06h, 04h or Hercules graphics) rather than the text mode.
  bool graphics_mode_on() const { return machine::graphics_mode_on(video, hercules); }

  const Fonts& fonts;
  Host* host = nullptr;
  VideoState video;
  Keyboard keyboard;
  MouseDriver mouse;

  // The monitor's screen in the two-colour modes; changed through set_phosphor, so that a window
  // shows the change.
  Phosphor phosphor = Phosphor::white;
  void set_phosphor(Phosphor p) {
    phosphor = p;
    ++generation;
  }
};

}  // namespace zel::machine
