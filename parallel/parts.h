#pragma once

// Work split over threads so that the result never depends on how many: a range of items is cut
// into parts in a fixed way, each part is worked on its own, and whatever the parts give is put
// together in the parts' order. The browser's build has no threads: every part runs in turn.
#include <cstddef>
#include <functional>

namespace zel::parallel {

// How many threads a job of `items` takes when the caller leaves it open (0): one for every
// `least` items, at most as many as the machine has; 1 in the browser's build. A count the
// caller gives (other than 0) is kept as it is.
unsigned threads_for(std::size_t items, std::size_t least, unsigned wanted = 0);

// Part k of `parts` of the range [0, items): [items k / parts, items (k + 1) / parts).
inline std::size_t part_begin(std::size_t items, std::size_t parts, std::size_t k) {
  return items * k / parts;
}

// Calls job(k) once for each part k in [0, parts), on `threads` threads (this one among them),
// and returns when all have. With one thread, or in the browser's build, in order on this one.
// What a part throws (std::bad_alloc, say) comes out of here once all have ended, the lowest
// part's.
void each_part(std::size_t parts, unsigned threads, const std::function<void(std::size_t)>& job);

// Calls job(first, last) for the parts of [0, items) that threads_for(items, least) threads
// take, a part a thread.
void each_range(std::size_t items, std::size_t least,
                const std::function<void(std::size_t, std::size_t)>& job);

}  // namespace zel::parallel
