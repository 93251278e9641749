#include "plot/pairing.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numeric>

#include "parallel/parts.h"
#include "parallel/sort.h"
#include "plot/point_grid.h"
#include "plot/travel.h"

namespace zel::plot {

namespace {

// The nearest points of each that a pair or a chain's new link may join.
constexpr int kNearest = 8;
// The longest chain: new pairs made by one change, the closing one included.
constexpr int kDeepest = 10;
// A change saves at least this much, far above the rounding of the lengths (millimetres), so the
// search always ends.
constexpr double kLeastGain = 1e-9;
// The links the quicker search may look at, a point: far more than it takes on any drawing
// (about 20), only a bound.
constexpr std::uint64_t kQuickLinksAPoint = 64;
// The strips of the quick search, and the points a strip has at the least (fewer: one strip).
constexpr std::size_t kStrips = 8;
constexpr std::size_t kPointsAStrip = 16384;

// How far a chain goes and how many of the nearest it follows at each of its new links.
struct Breadth {
  int depth;
  std::array<int, kDeepest> followed;
};
constexpr Breadth kQuick{2, {8, 8}};
constexpr Breadth kDeep{kDeepest, {8, 8, 6, 4, 3, 2, 2, 2, 1, 1}};

// A run of the points by number, first to last (one before). The points come left to right, so
// a strip is a band across the page; the strips are as many whatever the threads, so that what
// is found in them is the same on any machine.
struct Strip {
  int first, last;
  bool holds(int p) const { return p >= first && p < last; }
};

std::vector<Strip> strips_of(std::size_t n) {
  const std::size_t count = n >= 2 * kPointsAStrip ? kStrips : 1;
  std::vector<Strip> strips;
  for (std::size_t s = 0; s < count; ++s) {
    strips.push_back({static_cast<int>(n * s / count), static_cast<int>(n * (s + 1) / count)});
  }
  return strips;
}

// Greedy: each point's pairs with its nearest (by length, then by the points' numbers), the
// shortest first, taken where both points are still free; a point left over then goes to the
// nearest free one. Found without sorting them all (after Preis's locally dominant edges): from a
// point the walk goes to its shortest free pair's other point, and from there on while that one's
// shortest free pair is shorter still, so it ends at a pair that is the shortest of both points,
// or at a point with no free nearest of its own left (then the pair that led there is the
// shortest it still has among its own: the one before lies beyond all of them). First within
// each strip, in threads, with the nearest in the strip only; then over all the points.
std::vector<int> greedy_pairing(std::span<const PagePoint> points, PointGrid& grid,
                                const Neighbours& near) {
  const std::size_t n = points.size();
  std::vector<int> partner(n, -1);
  const auto walks = [&](Strip strip) {
    // How far along its nearest each point's shortest free pair in the strip is.
    std::vector<uint8_t> at(static_cast<std::size_t>(strip.last - strip.first), 0);
    const auto shortest = [&](int p) {
      const std::span<const int> own = near.of(static_cast<std::size_t>(p));
      uint8_t& k = at[static_cast<std::size_t>(p - strip.first)];
      while (k < own.size() && (!strip.holds(own[k]) || partner[own[k]] >= 0)) ++k;
      return k < own.size() ? own[k] : -1;
    };
    for (int start = strip.first; start < strip.last; ++start) {
      while (partner[start] < 0) {
        int p = start, q = shortest(p);
        if (q < 0) break;
        // Each step to a shorter pair, so the walk ends.
        for (int r = shortest(q); r >= 0 && r != p; r = shortest(q)) {
          p = q;
          q = r;
        }
        partner[p] = q;
        partner[q] = p;
      }
    }
  };
  const std::vector<Strip> strips = strips_of(n);
  parallel::each_part(strips.size(), parallel::threads_for(strips.size(), 1),
                      [&](std::size_t s) { walks(strips[s]); });
  if (strips.size() > 1) walks({0, static_cast<int>(n)});
  for (std::size_t i = 0; i < n; ++i) {
    if (partner[i] >= 0) grid.remove(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (partner[i] >= 0) continue;
    grid.remove(static_cast<int>(i));
    const int j = grid.nearest(points[i]);
    assert(j >= 0);  // the points come in pairs
    partner[i] = j;
    partner[j] = static_cast<int>(i);
    grid.remove(j);
  }
  return partner;
}

// The exchanges along alternating chains. A chain is the points t0, t1, ..., t(2m - 1): the pairs
// t0-t1, t2-t3, ... undone, t1-t2, t3-t4, ... and the closing t(2m - 1)-t0 made. Its gain so far
// (the lengths undone less those made, before the closing one) must stay above the best saving
// found: that bounds each new link, and the nearest come nearest first, so the search stops at
// the first that is too long.
class ChainSearch {
 public:
  ChainSearch(std::span<const PagePoint> points, const Neighbours& near, std::vector<int>& partner,
              std::vector<double>& paired, Strip within, std::uint64_t looked_before)
      : points_(points),
        near_(near),
        partner_(partner),
        paired_(paired),
        within_(within),
        looked_(looked_before) {}

  // From each point of the queue in order, then from each point a change touched, until none is
  // left or the links looked at reach `most_links` in all.
  void run(const Breadth& breadth, std::uint64_t most_links, std::vector<int> queue) {
    breadth_ = breadth;
    std::vector<uint8_t> queued(points_.size(), 0);
    for (const int a : queue) queued[a] = 1;
    for (std::size_t head = 0; head < queue.size() && looked_ < most_links; ++head) {
      const int a = queue[head];
      queued[a] = 0;
      if (!improve_from(a) && !improve_from(partner_[a])) continue;
      for (int k = 0; k < best_size_; ++k) {
        const int p = best_[k];
        if (queued[p] == 0) {
          queued[p] = 1;
          queue.push_back(p);
        }
      }
    }
  }

  std::uint64_t looked_at() const { return looked_; }

 private:
  double length(int i, int j) const { return distance(points_[i], points_[j]); }

  void pair(int i, int j) {
    partner_[i] = j;
    partner_[j] = i;
    paired_[i] = paired_[j] = length(i, j);
  }

  bool inside(int p) const { return within_.holds(p); }

  // The best chain that starts by undoing a's pair, made if it saves anything.
  bool improve_from(int a) {
    if (!inside(a) || !inside(partner_[a])) return false;
    chain_[0] = a;
    chain_[1] = partner_[a];
    size_ = 2;
    best_size_ = 0;
    saving_ = kLeastGain;
    extend(paired_[a], 0);
    if (best_size_ == 0) return false;
    for (int k = 1; k + 1 < best_size_; k += 2) pair(best_[k], best_[k + 1]);
    pair(best_[best_size_ - 1], best_[0]);
    return true;
  }

  bool on_chain(int p) const {
    for (int k = 0; k < size_; ++k) {
      if (chain_[k] == p) return true;
    }
    return false;
  }

  void extend(double gain, int level) {
    const int last = chain_[size_ - 1];
    int followed = 0;
    for (const int c : near_.of(static_cast<std::size_t>(last))) {
      if (followed == breadth_.followed[level]) break;
      const double room = gain - saving_;
      if (!(room > 0)) break;
      ++looked_;
      const double d2 = squared_distance(points_[last], points_[c]);
      if (d2 >= room * room) break;
      if (!inside(c) || on_chain(c)) continue;
      const int d = partner_[c];
      if (!inside(d) || on_chain(d)) continue;
      ++followed;
      const double next = gain - std::sqrt(d2) + paired_[c];
      chain_[size_++] = c;
      chain_[size_++] = d;
      const double closed = next - length(d, chain_[0]);
      if (closed > saving_) {
        saving_ = closed;
        best_size_ = size_;
        std::copy(chain_.begin(), chain_.begin() + size_, best_.begin());
      }
      if (level + 1 < breadth_.depth) extend(next, level + 1);
      size_ -= 2;
    }
  }

  std::span<const PagePoint> points_;
  const Neighbours& near_;
  std::vector<int>& partner_;
  std::vector<double>& paired_;  // each point's length to its partner
  Strip within_;                 // the points a chain may take
  Breadth breadth_ = kQuick;
  std::array<int, 2 * kDeepest + 2> chain_{}, best_{};
  int size_ = 0, best_size_ = 0;
  double saving_ = 0;
  std::uint64_t looked_ = 0;
};

}  // namespace

// short_pairing of points numbered left to right (by x, then y).
std::vector<int> pairing_left_to_right(std::span<const PagePoint> points, std::uint64_t links) {
  PointGrid grid(points);
  const Neighbours near = grid.nearest_k_of_each(kNearest);
  std::vector<int> partner = greedy_pairing(points, grid, near);
  const std::size_t n = points.size();
  std::vector<double> paired(n);
  for (std::size_t i = 0; i < n; ++i) {
    paired[i] = distance(points[i], points[partner[i]]);
  }
  // The quick search in the strips, in threads: a chain within one changes only its own points.
  // Then from the points at the strips' edges (a pair or a neighbour in another strip) over all
  // of them.
  const std::vector<Strip> strips = strips_of(n);
  std::vector<std::uint64_t> looked(strips.size(), 0);
  const auto all_of = [](Strip w) {
    std::vector<int> queue(static_cast<std::size_t>(w.last - w.first));
    for (int p = w.first; p < w.last; ++p) queue[static_cast<std::size_t>(p - w.first)] = p;
    return queue;
  };
  parallel::each_part(strips.size(), parallel::threads_for(strips.size(), 1), [&](std::size_t s) {
    ChainSearch search(points, near, partner, paired, strips[s], 0);
    search.run(kQuick,
               kQuickLinksAPoint * static_cast<std::size_t>(strips[s].last - strips[s].first),
               all_of(strips[s]));
    looked[s] = search.looked_at();
  });
  const Strip everywhere{0, static_cast<int>(n)};
  ChainSearch search(points, near, partner, paired, everywhere,
                     std::accumulate(looked.begin(), looked.end(), std::uint64_t{0}));
  if (strips.size() > 1) {
    std::vector<int> edges;
    for (const Strip& w : strips) {
      const auto outside = [&](int p) { return !w.holds(p); };
      for (int p = w.first; p < w.last; ++p) {
        const std::span<const int> them = near.of(static_cast<std::size_t>(p));
        if (outside(partner[p]) || std::any_of(them.begin(), them.end(), outside))
          edges.push_back(p);
      }
    }
    search.run(kQuick, search.looked_at() + kQuickLinksAPoint * n, std::move(edges));
  }
  search.run(kDeep, links, all_of(everywhere));
  return partner;
}

std::vector<int> short_pairing(std::span<const PagePoint> points, std::uint64_t links) {
  assert(points.size() % 2 == 0);
  if (points.empty()) return {};
  const auto left_of = [](PagePoint a, PagePoint b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  };
  if (std::is_sorted(points.begin(), points.end(), left_of))
    return pairing_left_to_right(points, links);
  // Numbered left to right for the strips (equal places by their numbers), then back.
  std::vector<int> order(points.size());
  std::iota(order.begin(), order.end(), 0);
  parallel::sort_in_parallel(order, [&](int a, int b) {
    return left_of(points[a], points[b]) || (points[a] == points[b] && a < b);
  });
  std::vector<PagePoint> in_order(points.size());
  for (std::size_t k = 0; k < order.size(); ++k) in_order[k] = points[order[k]];
  const std::vector<int> paired = pairing_left_to_right(in_order, links);
  std::vector<int> partner(points.size());
  for (std::size_t k = 0; k < order.size(); ++k) partner[order[k]] = order[paired[k]];
  return partner;
}

double pairing_length(std::span<const PagePoint> points, const std::vector<int>& partner) {
  double total = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (static_cast<int>(i) < partner[i]) total += distance(points[i], points[partner[i]]);
  }
  return total;
}

}  // namespace zel::plot
