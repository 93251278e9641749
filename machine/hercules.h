#pragma once

#include <cstdint>

struct Regs;

// The Hercules graphics extension of the video BIOS, functions 40h to 49h: two 720x348 pages, a
// display page, a drawing page and a current point.
class HerculesExtension {
 public:
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 348;

  // One call of the extension, function in AH. The video BIOS hands over 40h to 49h.
  void call(Regs& r);

  bool graphics_on() const;
  int display_page() const;
  int drawing_page() const;
  bool pixel(int page, int x, int y) const;
};
