#pragma once

#include <cstdint>

#include "viewer/options_layout.h"

namespace zel {

// The file-name line-input record: capacity, length, then the name and its NUL.
constexpr int kFnameSize = 40;

void initoptions(int16_t* options);
void opening(const int16_t* options, Hotspot* hotspots, const char* fname);
int16_t getoption(const Hotspot* hotspots, int16_t* options);
void getfname(int16_t* options, const Hotspot* hotspots, char* fname);

}  // namespace zel
