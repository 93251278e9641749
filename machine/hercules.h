#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/event_log.h"

namespace zel::machine {

struct Regs;

// The Hercules graphics extension of the video BIOS, functions 40h to 49h: two 720x348 pages, a
// display page, a drawing page and a current point.
class HerculesExtension {
 public:
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 348;
  static constexpr int kRowBytes = kWidth / 8;

  // One call of the extension, function in AH. The video BIOS hands over 40h to 49h.
  //   40h graphics on: both pages blank, display and drawing page 0, current point (0, 0)
  //   41h graphics off        42h clear the drawing page
  //   43h drawing page = AL   45h display page = AL (a page other than 0 or 1 is ignored)
  //   48h move to (DI, BP)    49h line from the current point to (DI, BP), both ends included
  // DI and BP are signed; pixels off the page are dropped. Other functions do nothing.
  void call(Regs& r);

  bool graphics_on() const { return graphics_on_; }
  int display_page() const { return display_page_; }
  int drawing_page() const { return drawing_page_; }
  // False for a point off the page or a page other than 0 and 1.
  bool pixel(int page, int x, int y) const {
    if ((page != 0 && page != 1) || !on_page(x, y)) return false;
    return pages_[page][static_cast<size_t>(y) * kRowBytes + x / 8] & (0x80 >> (x % 8));
  }

  // One call as it arrived, for tests that follow what the viewer asks of the extension.
  struct Call {
    uint8_t ah = 0, al = 0;
    uint16_t di = 0, bp = 0;
    bool operator==(const Call&) const = default;
  };
  // When set, records every call.
  EventLog<Call>* call_log = nullptr;

 private:
  void line_to(int x, int y);
  static bool on_page(int x, int y) {
    return static_cast<unsigned>(x) < kWidth && static_cast<unsigned>(y) < kHeight;
  }

  bool graphics_on_ = false;
  int display_page_ = 0;
  int drawing_page_ = 0;
  int x_ = 0, y_ = 0;
  std::array<std::array<uint8_t, kRowBytes * kHeight>, 2> pages_{};
};

}  // namespace zel::machine
