#pragma once

#include <cstdint>
#include <string>

#include "viewer/hidden_lines.h"

namespace zel {

extern double lat, lon;
extern double mxfactor, myfactor;
extern int16_t mx, my;
extern uint16_t button;
// The page the next frame is drawn on (the program's `screen`), 0 or 1; the other is shown.
extern int16_t drawing_page;
extern uint16_t cga;
extern uint16_t noherc;
// False leaves the strip beside the picture empty: print_readout prints nothing. True unless a
// picture without the readout is asked for.
extern bool readout_shown;

// The projection of the view last begun (view's persp): 1 perspective, 0 orthogonal.
extern int16_t view_persp;

// How the view draws a mesh's hidden lines, and what it needs for that (plot takes it).
extern HiddenLineState hidden_state;

// The model file of the view, when it is followed on disk (null: it is not). The view then reads
// the file again each time the platform says it changed, and draws the new model at the same
// angles; a file that cannot be used keeps the model shown, and the platform hears why.
extern const char* watched_model;

// The next view opens at these angles, as units of motion in all from its start (lat = lat_units
// x 0.003), drawn as still_view draws them: its first frame, then one motion to the angles. Taken
// by that view alone; without it a view opens at its usual start.
void open_next_view_at(int lon_units, int lat_units);

// Turns the model with the mouse until a button is pressed, then leaves the graphics mode. The
// view keys the listener hands on (program_events().view_key()) change the view at the same
// angles: F10 the next way of drawing hidden lines, + and - the zoom, 0 and Home a zoom of 1.
void view(int16_t mode, int16_t persp);

// What the view draws unlike a plain view, in words for the title: "hidden lines remove",
// "zoom 2", both joined by ", "; empty for every line whole at a zoom of 1.
std::string view_state_words();

// The view's state back to where the program starts: no view, no mode chosen, no hidden lines.
void reset_view_state();

// The mode's parameters and routines (gmode) and the flags cga and noherc that the readout
// consults.
void set_mode(int16_t mode);

// The steps of a view, for the loop above and for pictures made without the mouse. begin_view
// sets the factors and the angles of a view's start, with the one unit of longitude that forces
// the first frame as the pending motion; turn adds the pending motion (mx, my) to the angles;
// show_frame draws the frame of the current angles on drawing_page, shows it, prints the readout
// and flips the page.
void begin_view();
void turn();
void show_frame(int16_t persp);

// Prints the latitude and longitude, in whole degrees, in the strip left of the picture (the
// program's `update`).
void print_readout(double latitude, double longitude, int16_t page);

// The text print_readout prints, lines ended by "\n", in code page 437 (the degree sign is F8h).
std::string readout_text(double latitude, double longitude);

}  // namespace zel
