#pragma once

#include <cstdint>

#include "viewer/platform/model_files.h"

// Where things stand on the options screen: its hot spots and the FILE field. The screen, the
// main flow, the loader's LOADING... and the tests all place them from here.
namespace zel {

// A clickable marker cell of the options screen: 1-based column and row, and its option group.
struct Hotspot {
  int16_t column, row, group;
};

// The option groups' selections (entries 1 to 4 used) and the hot-spot table (records 1 to 9).
constexpr int kOptionGroups = 6;
constexpr int kHotspots = 10;

// The hot spots by number: the four graphics modes (group 1), the two projections (group 2),
// FILE (group 3), SHOW and EXIT (group 4).
constexpr int16_t kPerspectiveHotspot = 5;
constexpr int16_t kOrthogonalHotspot = 6;
constexpr int16_t kFileHotspot = 7;
constexpr int16_t kShowHotspot = 8;
constexpr int16_t kExitHotspot = 9;

constexpr Hotspot kHotspotTable[kHotspots] = {
    {0, 0, 0},   {13, 11, 1}, {13, 12, 1}, {13, 13, 1}, {13, 14, 1},
    {55, 11, 2}, {55, 12, 2}, {17, 17, 3}, {22, 21, 4}, {43, 21, 4},
};

// The FILE field: the name stands this many columns right of FILE's marker, on its row, in as
// many cells as the record's longest name, so that blanking the field never leaves part of an
// earlier name behind.
constexpr int kNameOffset = 10;
constexpr int kNameFieldWidth = static_cast<int>(kRecordNameLength);
// The loader's LOADING... stands below the name, this many rows down.
constexpr int kLoadingRowOffset = 2;

}  // namespace zel
