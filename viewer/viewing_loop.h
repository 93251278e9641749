#pragma once

#include <cstdint>

namespace zel {

extern double lat, lon;
extern double mxfactor, myfactor;
extern int16_t mx, my;
extern uint16_t button;
extern int16_t screen;
extern uint16_t cga;
extern uint16_t noherc;

// Turns the model with the mouse until a button is pressed, then leaves the graphics mode.
void view(int16_t mode, int16_t persp);

// Prints the latitude and longitude, in whole degrees, in the strip left of the picture.
void update(double latitude, double longitude, int16_t page);

}  // namespace zel
