#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/indexed_image.h"

struct GifFileType;

namespace zel::picture {

// Delays in hundredths of a second for a turn of the given number of frames that lasts about
// total: they sum to total, differ by at most one, and none is below 2 (the shortest delay that
// browsers play as written), so a turn of more than total/2 frames lasts longer.
std::vector<int> turn_delays(int frames, int total = 200);

// An animated GIF that loops forever, built frame by frame in memory: every frame the same size
// and palette (at most 256 colours). Each frame after the first stores only the rectangle that
// changed and leaves the rest of the previous frame in place.
class GifAnimation {
 public:
  GifAnimation(int width, int height, const std::vector<uint32_t>& palette);
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Adds a frame shown for delay hundredths of a second.
  void add_frame(const IndexedImage& frame, int delay);
  // The whole file; no frame can be added after it.
  std::vector<uint8_t> finish();

 private:
  struct Closer {
    void operator()(GifFileType* gif) const;
  };

  int width_;
  int height_;
  // Before the encoder, which writes into it until it is closed.
  std::vector<uint8_t> bytes_;
  std::unique_ptr<GifFileType, Closer> gif_;
  IndexedImage previous_;  // no pixels before the first frame
};

}  // namespace zel::picture
