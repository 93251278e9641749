#include "hidden/outlines.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "parallel/first_touch.h"
#include "parallel/parts.h"

namespace zel::hidden {

namespace {

// Faces, and edges, a thread takes at the least.
constexpr std::size_t kFacesAThread = 50000;
constexpr std::size_t kEdgesAThread = 100000;

}  // namespace

void triangle_turns(std::span<const ViewPoint> points, const Faces& faces,
                    std::vector<int8_t>& turns, unsigned threads) {
  threads = parallel::threads_for(faces.size(), kFacesAThread, threads);
  parallel::resize_on_threads(turns, faces.triangle_count(), threads);
  parallel::each_part(threads, threads, [&](std::size_t part) {
    const std::size_t last = parallel::part_begin(faces.size(), threads, part + 1);
    for (std::size_t k = parallel::part_begin(faces.size(), threads, part); k < last; ++k) {
      const std::span<const uint32_t> face = faces[k];
      int8_t* turn = turns.data() + faces.first_triangle(k);
      // Relative to the first point, so that a small face far from the origin keeps its precision.
      const ViewPoint& o = points[face[0]];
      for (std::size_t i = 1; i + 1 < face.size(); ++i) {
        const ViewPoint& p = points[face[i]];
        const ViewPoint& q = points[face[i + 1]];
        const double twice_area = (p.x - o.x) * (q.y - o.y) - (q.x - o.x) * (p.y - o.y);
        // With y pointing down the screen, a positive area goes round clockwise as one sees it.
        *turn++ = twice_area < 0.0 ? 1 : twice_area > 0.0 ? -1 : 0;
      }
    }
  });
}

bool is_outline(const MeshEdge& edge, std::span<const int8_t> turns) {
  if (edge.faces_sharing == 1) return true;
  if (edge.faces_sharing != 2) return false;
  const int first = turns[edge.triangle[0]];
  const int second = turns[edge.triangle[1]];
  if (first == 0 || second == 0) return false;
  const bool wound_alike = edge.a_to_b[0] != edge.a_to_b[1];
  return wound_alike ? first != second : first == second;
}

namespace {

// The root of k's part: the lowest face of the part, since a link always hangs the higher root
// under the lower. Halves the path on the way, which any thread may do at any time: it only
// makes a face point to one of its ancestors.
using Links = std::vector<std::atomic<uint32_t>>;

uint32_t root_of(Links& parent, uint32_t k) {
  uint32_t up = parent[k].load(std::memory_order_relaxed);
  while (up != k) {
    const uint32_t above = parent[up].load(std::memory_order_relaxed);
    if (above != up) parent[k].compare_exchange_weak(up, above, std::memory_order_relaxed);
    k = up;
    up = parent[k].load(std::memory_order_relaxed);
  }
  return k;
}

// Joins the parts of faces f and g: the higher root goes under the lower, and a thread that finds
// its root taken by another's link tries again from there. Whatever the order of the links, the
// parts are the same, and each part's root is its lowest face.
void join(Links& parent, uint32_t f, uint32_t g) {
  for (;;) {
    const uint32_t rf = root_of(parent, f), rg = root_of(parent, g);
    if (rf == rg) return;
    const uint32_t low = std::min(rf, rg);
    uint32_t high = std::max(rf, rg);
    if (parent[high].compare_exchange_strong(high, low, std::memory_order_relaxed)) return;
  }
}

}  // namespace

std::vector<int8_t> closed_windings(std::span<const ModelPoint> points, const Faces& faces,
                                    std::span<const MeshEdge> edges, unsigned threads) {
  const std::size_t n = faces.size();
  threads = parallel::threads_for(n, kFacesAThread, threads);
  const std::size_t parts = threads;
  const auto faces_in = [&](std::size_t part) {
    return std::pair(parallel::part_begin(n, parts, part),
                     parallel::part_begin(n, parts, part + 1));
  };
  const auto edges_in = [&](std::size_t part) {
    return std::pair(parallel::part_begin(edges.size(), parts, part),
                     parallel::part_begin(edges.size(), parts, part + 1));
  };
  // The threads link faces at once.
  Links parent(n);
  parallel::each_part(parts, threads, [&](std::size_t part) {
    const auto [first, last] = faces_in(part);
    for (std::size_t k = first; k < last; ++k) {
      parent[k].store(static_cast<uint32_t>(k), std::memory_order_relaxed);
    }
  });
  parallel::each_part(parts, threads, [&](std::size_t part) {
    const auto [first, last] = edges_in(part);
    for (std::size_t i = first; i < last; ++i) {
      const MeshEdge& e = edges[i];
      if (e.faces_sharing == 2) join(parent, e.face[0], e.face[1]);
    }
  });
  // Each face's root, now that no link changes them.
  parallel::FillVector<uint32_t> root(n);
  parallel::each_part(parts, threads, [&](std::size_t part) {
    const auto [first, last] = faces_in(part);
    for (std::size_t k = first; k < last; ++k) root[k] = root_of(parent, static_cast<uint32_t>(k));
  });
  Links().swap(parent);
  // A part is open when one of its edges is a border or a fin, or has two faces wound against
  // each other (going along it the same way).
  std::vector<std::atomic<uint8_t>> open(n);  // each 0, then written by the threads at once
  parallel::each_part(parts, threads, [&](std::size_t part) {
    const auto [first, last] = edges_in(part);
    for (std::size_t i = first; i < last; ++i) {
      const MeshEdge& e = edges[i];
      if (e.faces_sharing != 2 || e.a_to_b[0] == e.a_to_b[1]) {
        open[root[e.face[0]]].store(1, std::memory_order_relaxed);
      }
    }
  });
  // Each face's share of its part's signed volume, then each part's sum in the faces' order, as
  // one walk adding them up would give it.
  parallel::FillVector<double> volume(n);
  parallel::each_part(parts, threads, [&](std::size_t part) {
    const auto [first, last] = faces_in(part);
    for (std::size_t k = first; k < last; ++k) {
      const std::span<const uint32_t> face = faces[k];
      const ModelPoint& o = points[face[0]];
      double sum = 0.0;
      for (std::size_t i = 1; i + 1 < face.size(); ++i) {
        const ModelPoint& p = points[face[i]];
        const ModelPoint& q = points[face[i + 1]];
        sum += o.x * (p.y * q.z - p.z * q.y) - o.y * (p.x * q.z - p.z * q.x) +
               o.z * (p.x * q.y - p.y * q.x);
      }
      volume[k] = sum;
    }
  });
  // A root is its part's lowest face, so it comes first and the others add to it in order.
  for (std::size_t k = 0; k < n; ++k) {
    if (root[k] != k) volume[root[k]] += volume[k];
  }
  std::vector<int8_t> windings;
  parallel::resize_on_threads(windings, n, threads);
  parallel::each_part(parts, threads, [&](std::size_t part) {
    const auto [first, last] = faces_in(part);
    for (std::size_t k = first; k < last; ++k) {
      const uint32_t r = root[k];
      if (open[r].load(std::memory_order_relaxed) != 0) continue;
      windings[k] = volume[r] > 0.0 ? 1 : volume[r] < 0.0 ? -1 : 0;
    }
  });
  return windings;
}

void outline_edges(std::span<const MeshEdge> edges, std::span<const int8_t> turns,
                   std::vector<uint32_t>& outline, unsigned threads) {
  outline.clear();
  threads = parallel::threads_for(edges.size(), kEdgesAThread, threads);
  if (threads == 1) {
    for (std::size_t k = 0; k < edges.size(); ++k) {
      if (is_outline(edges[k], turns)) outline.push_back(static_cast<uint32_t>(k));
    }
    return;
  }
  // Each part's edges on their own, then put together in the parts' order.
  std::vector<std::vector<uint32_t>> found(threads);
  parallel::each_part(threads, threads, [&](std::size_t part) {
    const std::size_t last = parallel::part_begin(edges.size(), threads, part + 1);
    for (std::size_t k = parallel::part_begin(edges.size(), threads, part); k < last; ++k) {
      if (is_outline(edges[k], turns)) found[part].push_back(static_cast<uint32_t>(k));
    }
  });
  for (const std::vector<uint32_t>& f : found) outline.insert(outline.end(), f.begin(), f.end());
}

}  // namespace zel::hidden
