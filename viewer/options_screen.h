#pragma once

#include <cstdint>

namespace zel {

// A clickable marker cell of the options screen: 1-based column and row, and its option group.
struct Hotspot {
  int16_t column, row, group;
};

// The option groups' selections (entries 1 to 4 used) and the hot-spot table (records 1 to 9).
constexpr int kOptionGroups = 6;
constexpr int kHotspots = 10;
// The file-name line-input record: capacity, length, then the name and its NUL.
constexpr int kFnameSize = 40;

void initoptions(int16_t* options);
void opening(const int16_t* options, Hotspot* hotspots, const char* fname);
int16_t getoption(const Hotspot* hotspots, int16_t* options);
void getfname(int16_t* options, const Hotspot* hotspots, char* fname);

}  // namespace zel
