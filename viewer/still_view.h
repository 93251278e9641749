#pragma once

#include <cstdint>
#include <vector>

#include "viewer/projection.h"

// Views drawn as SHOW draws them, for pictures made without the options screen or the mouse.
namespace zel {

// The units of motion that turn a view nearest to an angle in degrees, 0.003 radians a unit.
int units_of_degrees(double degrees);

// The mode set, the model file `path` (of any length) loaded for it and the projection, the
// graphics mode entered: a view's start. Returns loadfile's result: -1 when the file is refused,
// after the loader has reported why and waited for a key.
int16_t open_still(const char* path, int16_t mode, int16_t persp);

// The picture of the view once its longitude has taken lon_units units of motion in all and its
// latitude lat_units (lat = lat_units x 0.003): the view's first frame, then the frame after one
// motion of (lon_units - 1, -lat_units) when that is a motion, exactly as a person or a script
// would turn it.
void still_view(int16_t persp, int lon_units, int lat_units);

// still_view's picture as its segments, in the order DRAW had them, each with the parts that lie
// behind the mesh's faces when hidden lines are on (hidden::visible_parts gives the rest): a plot
// of only the lines in sight takes those parts.
std::vector<DrawnSegment> still_view_segments(int16_t persp, int lon_units, int lat_units);

// The same picture alone, drawn on the next page without the first frame before it: the frames
// of a turntable.
void still_frame(int16_t persp, int lon_units, int lat_units);

}  // namespace zel
