#pragma once

// The options screen as it should stand, cell by cell, built from its layout. Shared by the tests
// that read it from the text cells and those that read it back from snapshots.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "viewer/options_layout.h"

namespace zel_test {

constexpr uint8_t kSquare = 254;  // a selected marker
constexpr uint8_t kCircle = 9;    // an unselected one

struct Cell {
  int column, row;
};

// The nine hot spots' marker cells, by hot-spot number (entry 0 unused).
constexpr std::array<Cell, zel::kHotspots> markers() {
  std::array<Cell, zel::kHotspots> cells{};
  for (int h = 0; h < zel::kHotspots; ++h) {
    cells[h] = {zel::kHotspotTable[h].column, zel::kHotspotTable[h].row};
  }
  return cells;
}
constexpr std::array<Cell, zel::kHotspots> kMarkers = markers();

// The character codes of an 80x25 text screen, column and row counted from 1.
class ScreenCodes {
 public:
  ScreenCodes() {
    for (auto& row : codes_) row.fill(' ');
  }
  uint8_t at(int column, int row) const { return codes_[row - 1][column - 1]; }
  void set(int column, int row, uint8_t code) { codes_[row - 1][column - 1] = code; }
  void put(int column, int row, std::string_view text) {
    for (const char c : text) set(column++, row, static_cast<uint8_t>(c));
  }

 private:
  std::array<std::array<uint8_t, 80>, 25> codes_;
};

// The options screen with the given hot spots selected (every other marker a circle) and name in
// the file field.
inline ScreenCodes options_screen_codes(std::initializer_list<int> selected,
                                        std::string_view name = "") {
  ScreenCodes s;
  const std::string double_line(12, '\xCD');
  const std::string line(45, '\xC4');
  s.put(33, 3, "\xC9" + double_line + "\xBB");
  s.put(33, 4, "\xBA    ZEL     \xBA");
  s.put(33, 5, "\xC8" + double_line + "\xBC");
  s.put(16, 7, "Version 2.0  -  a wireframe model viewer");
  s.put(13, 10, "GRAPHICS MODE");
  s.put(55, 10, "PROJECTION");
  s.put(13, 11, "- EGA");
  s.put(55, 11, "- Perspective");
  s.put(13, 12, "- CGA high resolution");
  s.put(55, 12, "- Orthogonal");
  s.put(13, 13, "- CGA low resolution");
  s.put(13, 14, "- Hercules");
  s.put(19, 16, "\xDA" + line + "\xBF");
  s.put(17, 17, "- \xB3 FILE:");
  s.put(65, 17, "\xB3");
  s.put(19, 18, "\xC0" + line + "\xD9");
  s.put(22, 21, "- SHOW");
  s.put(43, 21, "- EXIT");
  s.put(18, 24, "Select options by clicking mouse button");
  // The frame; the bottom right cell stays blank, since writing it would scroll the screen.
  s.put(1, 1, "\xDA" + std::string(78, '\xC4') + "\xBF");
  s.put(1, 25, "\xC0" + std::string(78, '\xC4'));
  for (int row = 2; row <= 24; ++row) {
    s.set(1, row, 0xB3);
    s.set(80, row, 0xB3);
  }
  for (int h = 1; h <= 9; ++h) s.set(kMarkers[h].column, kMarkers[h].row, kCircle);
  for (const int h : selected) s.set(kMarkers[h].column, kMarkers[h].row, kSquare);
  const Cell file = kMarkers[zel::kFileHotspot];
  s.put(file.column + zel::kNameOffset, file.row, name);
  return s;
}

}  // namespace zel_test
