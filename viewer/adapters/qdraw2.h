#pragma once

#include <cstdint>

namespace zel {

// The raster module: segments and clears straight into EGA display memory and into the CGA frame
// buffer. Both end points of a segment are drawn; pixels that fall outside the page or buffer are
// dropped, every other pixel is exactly the one the line walk gives.

// A segment into the EGA page at segment, colour = the set of planes whose pixel bit is set.
void ELINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, uint16_t segment);
// Zeros width/2 words of each of rows rows, 80 bytes apart, from offset, in all four planes.
void ECLEAR(uint16_t offset, uint16_t width, uint16_t rows, uint16_t segment);
// A segment into a 2-bit-per-pixel buffer (CGA low resolution), colour 0 to 3 ORed in.
void CLINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, uint8_t* buffer,
           uint16_t stride);
// A segment into a 1-bit-per-pixel buffer (CGA high resolution).
void CLINEH(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer, uint16_t stride);
// Stores count copies of the 16-bit value from buffer on, low byte first.
void CCLEAR(uint8_t* buffer, uint16_t count, uint16_t value);
// Copies rows buffer rows of width bytes into CGA display memory at byte column offset: the even
// rows into the bank at B800h, then the odd rows into the bank at BA00h.
void CLOAD(uint16_t offset, const uint8_t* buffer, uint16_t width, uint16_t rows);

}  // namespace zel
