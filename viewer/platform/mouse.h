#pragma once

#include <cstdint>

namespace zel {

// The mouse driver's functions as the viewer calls them (INT 33h, function in AX).

// Function 0: reset and detect. Returns AX (0: no mouse); buttons receives BX.
int16_t mouse_reset(int16_t& buttons);
// Functions 1 and 2: show and hide the pointer.
void mouse_show();
void mouse_hide();
// Function 3: returns BX, the button bits; x and y receive CX and DX.
uint16_t mouse_status(int16_t& x, int16_t& y);
// Function 4: pointer to CX = x, DX = y.
void mouse_set_position(int16_t x, int16_t y);
// Function 0Bh: motion since the last read, CX horizontal and DX vertical.
void mouse_motion(int16_t& mx, int16_t& my);

}  // namespace zel
