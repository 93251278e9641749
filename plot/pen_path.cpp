#include "plot/pen_path.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "plot/point_grid.h"
#include "plot/travel.h"

namespace zel::plot {

namespace {

// The neighbours of each end looked at by the 2-opt; more finds little on drawings.
constexpr int kNeighbours = 8;
// The longest run of strokes that Or-opt moves.
constexpr int kLongestMove = 1;
// The most strokes a reversal turns round, or a move passes over: the changes that gain travel
// join near ends, mostly a few strokes apart, and a longer one costs as much as thousands of
// shorter ones.
constexpr int kLongestSpan = 16384;
// How much longer than the most a new link may be (millimetres) before a change that makes it is
// passed over unmeasured: far above the rounding of any length on a page.
constexpr double kRounding = 1e-6;
// Strokes moved by changes that count as one step.
constexpr std::uint64_t kMovedAStep = 256;

// The closed stroke started at its k-th point.
void start_at(PageStroke& s, size_t k) {
  if (k == 0) return;
  s.points.pop_back();
  std::rotate(s.points.begin(), s.points.begin() + static_cast<std::ptrdiff_t>(k), s.points.end());
  s.points.push_back(s.points.front());
}

// 2-opt and Or-opt over an open path of strokes whose first start and last end are free. The
// strokes stay where they are; the order and which way each is drawn change.
class PathImprovement {
 public:
  explicit PathImprovement(const std::vector<PageStroke>& strokes) {
    const int n = static_cast<int>(strokes.size());
    ends_.reserve(2 * n);
    for (const PageStroke& s : strokes) {
      ends_.push_back(s.points.front());
      ends_.push_back(s.points.back());
    }
    const PointGrid grid(ends_);
    near_starts_.reserve(ends_.size() + 1);
    near_starts_.push_back(0);
    near_ends_.reserve(ends_.size() * kNeighbours);
    const Neighbours nearest = grid.nearest_k_of_each(kNeighbours + 1);
    for (size_t e = 0; e < ends_.size(); ++e) {
      // The stroke's own other end is no candidate; of the rest, the nearest kNeighbours.
      int taken = 0;
      for (const int other : nearest.of(e)) {
        if (other == static_cast<int>(e ^ 1) || taken == kNeighbours) continue;
        near_ends_.push_back(other);
        ++taken;
      }
      near_starts_.push_back(static_cast<uint32_t>(near_ends_.size()));
    }
    order_.resize(n);
    position_.resize(n);
    for (int i = 0; i < n; ++i) {
      order_[i] = 2 * i;
      position_[i] = 2 * i;
    }
    links_.resize(n);
    for (int p = 0; p < n; ++p) links_[p] = link_now(p);
  }

  // Passes over the path until one finds nothing to improve or `steps` are spent: a position
  // looked at is one step, and kMovedAStep strokes moved by changes are one more (about the same
  // work).
  void run(std::uint64_t steps) {
    const int n = static_cast<int>(order_.size());
    bool improved = true;
    while (improved) {
      improved = false;
      for (int i = 0; i < n; ++i) {
        if (++looked_at_ + moved_ / kMovedAStep > steps) return;
        improved |= improve_at(i);
        for (int length = 1; length <= kLongestMove && i + length <= n; ++length) {
          improved |= move_from(i, length);
        }
      }
    }
  }

  // The strokes, those given to the constructor moved in, in the order found.
  std::vector<PageStroke> result(std::vector<PageStroke> strokes) const {
    std::vector<PageStroke> out;
    out.reserve(order_.size());
    for (const int e : order_) {
      out.push_back(std::move(strokes[e / 2]));
      if (e % 2 != 0) std::reverse(out.back().points.begin(), out.back().points.end());
    }
    return out;
  }

 private:
  // The end of stroke s that is drawn first (0: its front) or last, as an index into the ends.
  int start_end(int s) const { return 2 * s + (position_[s] & 1); }
  int position_of(int s) const { return position_[s] >> 1; }
  int finish_end(int s) const { return start_end(s) ^ 1; }
  PagePoint point(int end) const { return ends_[end]; }
  PagePoint start(int p) const { return point(order_[p]); }
  PagePoint finish(int p) const { return point(order_[p] ^ 1); }
  // The travel from the stroke at position p to the next; none before the first or after the last.
  double link_now(int p) const {
    if (p < 0 || p + 1 >= static_cast<int>(order_.size())) return 0;
    return distance(finish(p), start(p + 1));
  }
  // The same, as kept in links_.
  double link(int p) const {
    if (p < 0 || p >= static_cast<int>(order_.size())) return 0;
    return links_[p];
  }
  // links_ made anew from position low to high.
  void relink(int low, int high) {
    for (int p = std::max(low, 0); p <= high && p < static_cast<int>(order_.size()); ++p) {
      links_[p] = link_now(p);
    }
  }

  // What drawing positions i..j backwards saves.
  double gain_of_reversal(int i, int j) const {
    const int n = static_cast<int>(order_.size());
    double after = 0;
    if (i > 0) after += distance(finish(i - 1), finish(j));
    if (j + 1 < n) after += distance(start(i), start(j + 1));
    return link(i - 1) + link(j) - after;
  }

  // The travel between two ends is the same both ways, so the links within the run are its old
  // ones backwards; those at its two ends are new.
  void reverse(int i, int j) {
    moved_ += static_cast<std::uint64_t>(j - i + 1);
    for (int l = i, r = j; l <= r; ++l, --r) {
      const int at_l = order_[r] ^ 1, at_r = order_[l] ^ 1;
      order_[l] = at_l;
      order_[r] = at_r;
      position_[at_l / 2] = 2 * l + (at_l & 1);
      position_[at_r / 2] = 2 * r + (at_r & 1);
    }
    std::reverse(links_.begin() + i, links_.begin() + j);
    relink(i - 1, i - 1);
    relink(j, j);
  }

  // Tries the reversals that join the end before position i, or the start at i, to one of its
  // nearest ends; makes the best one that saves travel.
  bool improve_at(int i) {
    double best = 1e-9;
    int best_i = -1, best_j = -1;
    const auto consider = [&](int from, int to) {
      if (from > to || to - from >= kLongestSpan) return;
      const double most = link(from - 1) + link(to) - best + kRounding;
      if (beyond(finish_at(from - 1), finish_at(to), most) ||
          beyond(start_at(from), start_at(to + 1), most)) {
        return;
      }
      const double g = gain_of_reversal(from, to);
      if (g > best) {
        best = g;
        best_i = from;
        best_j = to;
      }
    };
    if (i > 0) {
      // New link: the end before i to another stroke's finishing end, at j >= i.
      for (const int e : neighbours(order_[i - 1] ^ 1)) {
        const int s = e / 2;
        if (e == finish_end(s) && position_of(s) >= i) consider(i, position_of(s));
      }
    }
    // New link: the start at i to another stroke's starting end, at m.
    for (const int e : neighbours(order_[i])) {
      const int s = e / 2;
      if (e != start_end(s)) continue;
      const int m = position_of(s);
      if (m > i) consider(i, m - 1);
      if (m < i) consider(m, i - 1);
    }
    if (best_i < 0) return false;
    reverse(best_i, best_j);
    return true;
  }

  // The travel between two places, none where one of them is off either end of the path.
  double gap(int from_end, int to_end) const {
    if (from_end < 0 || to_end < 0) return 0;
    return distance(point(from_end), point(to_end));
  }
  int finish_at(int p) const { return p < 0 ? -1 : order_[p] ^ 1; }
  // Whether a new link between two ends (none where one is off either end of the path) is longer
  // than `most`, found without a square root: a change that makes one so long saves less than the
  // best found so far, whatever its other link.
  bool beyond(int from_end, int to_end, double most) const {
    if (from_end < 0 || to_end < 0) return false;
    if (!(most > 0)) return true;
    return squared_distance(point(from_end), point(to_end)) > most * most;
  }
  int start_at(int p) const { return p >= static_cast<int>(order_.size()) ? -1 : order_[p]; }

  // Or-opt: the run of `length` strokes at position i taken out and put between two strokes
  // elsewhere, forwards or backwards, next to one of the nearest ends of its own two ends; makes
  // the best such move that saves travel.
  bool move_from(int i, int length) {
    const int j = i + length - 1;  // the run's last position
    const int first = order_[i], last = order_[j] ^ 1;
    const double taken_out = link(i - 1) + link(j) - gap(finish_at(i - 1), start_at(j + 1));
    double best = 1e-9;
    int best_p = -2;
    bool best_reversed = false;
    // Between the strokes at p and p + 1 (p = -1: before the first), entered at `in`, left at
    // `out`.
    const auto consider = [&](int p, bool reversed) {
      if ((p >= i - 1 && p <= j) || std::abs(p - i) >= kLongestSpan) return;
      const int in = reversed ? last : first, out = reversed ? first : last;
      const double most = taken_out + link(p) - best + kRounding;
      if (beyond(finish_at(p), in, most) || beyond(out, start_at(p + 1), most)) return;
      const double put_in = gap(finish_at(p), in) + gap(out, start_at(p + 1)) - link(p);
      if (taken_out - put_in > best) {
        best = taken_out - put_in;
        best_p = p;
        best_reversed = reversed;
      }
    };
    for (const int e : neighbours(first)) {
      const int p = position_of(e / 2);
      if (e == finish_end(e / 2)) consider(p, false);    // after p, forwards
      if (e == start_end(e / 2)) consider(p - 1, true);  // before p, backwards
    }
    for (const int e : neighbours(last)) {
      const int p = position_of(e / 2);
      if (e == start_end(e / 2)) consider(p - 1, false);  // before p, forwards
      if (e == finish_end(e / 2)) consider(p, true);      // after p, backwards
    }
    if (best_p < -1) return false;
    move(i, j, best_p, best_reversed);
    return true;
  }

  // The links move with the strokes: those within the run and within the strokes it passes keep
  // their lengths; only the three where the pieces now meet are new.
  void move(int i, int j, int p, bool reversed) {
    if (reversed) reverse(i, j);
    const int run = j - i + 1;
    int low = 0, high = 0;
    if (p < i) {
      std::rotate(order_.begin() + p + 1, order_.begin() + i, order_.begin() + j + 1);
      std::rotate(links_.begin() + p + 1, links_.begin() + i, links_.begin() + j + 1);
      low = p + 1;
      high = j;
      relink(p, p);
      relink(p + run, p + run);
      relink(j, j);
    } else {
      std::rotate(order_.begin() + i, order_.begin() + j + 1, order_.begin() + p + 1);
      std::rotate(links_.begin() + i, links_.begin() + j + 1, links_.begin() + p + 1);
      low = i;
      high = p;
      relink(i - 1, i - 1);
      relink(p - run, p - run);
      relink(p, p);
    }
    moved_ += static_cast<std::uint64_t>(high - low + 1);
    for (int k = low; k <= high; ++k) position_[order_[k] / 2] = 2 * k + (order_[k] & 1);
  }

  std::vector<PagePoint> ends_;  // each stroke's front, then its back
  // The nearest ends of each end, one after another.
  std::span<const int> neighbours(int end) const {
    return std::span(near_ends_)
        .subspan(near_starts_[end], near_starts_[end + 1] - near_starts_[end]);
  }

  std::vector<int> near_ends_;
  std::vector<uint32_t> near_starts_;  // where each end's nearest ends start, and an end
  // The end drawn first at each position (its stroke's front, 2 s, or back, 2 s + 1: drawn
  // backwards), so a reversal touches one more array only, position_: each stroke's position,
  // twice, and 1 more if drawn backwards (so its ends are known from one look).
  std::vector<int> order_;
  std::vector<int> position_;                // the position of each stroke
  std::vector<double> links_;                // link_now of each position
  std::uint64_t looked_at_ = 0, moved_ = 0;  // positions looked at, strokes moved
};

}  // namespace

namespace {

// Where nearest end first enters each stroke, in its order: the stroke and the point it starts at.
struct Visit {
  int stroke, point;
};

std::vector<Visit> nearest_first_visits(const std::vector<PageStroke>& strokes, PagePoint start) {
  // The places a stroke can be entered at: both ends, or every point of a closed stroke.
  std::vector<PagePoint> places;
  std::vector<Visit> entries;
  std::vector<int> first_entry;
  for (size_t s = 0; s < strokes.size(); ++s) {
    first_entry.push_back(static_cast<int>(entries.size()));
    const std::vector<PagePoint>& p = strokes[s].points;
    const int n = static_cast<int>(s);
    if (strokes[s].closed()) {
      for (size_t k = 0; k + 1 < p.size(); ++k) entries.push_back({n, static_cast<int>(k)});
    } else {
      entries.push_back({n, 0});
      if (p.size() > 1) entries.push_back({n, static_cast<int>(p.size() - 1)});
    }
  }
  first_entry.push_back(static_cast<int>(entries.size()));
  places.reserve(entries.size());
  for (const Visit& e : entries) places.push_back(strokes[e.stroke].points[e.point]);

  PointGrid grid(places);
  std::vector<Visit> visits;
  visits.reserve(strokes.size());
  PagePoint pen = start;
  for (int id = grid.nearest(pen); id >= 0; id = grid.nearest(pen)) {
    const Visit v = entries[id];
    for (int e = first_entry[v.stroke]; e < first_entry[v.stroke + 1]; ++e) grid.remove(e);
    const PageStroke& stroke = strokes[v.stroke];
    // A closed stroke ends where it starts; an open one at its other end.
    pen = stroke.closed() ? stroke.points[v.point]
          : v.point == 0  ? stroke.points.back()
                          : stroke.points.front();
    visits.push_back(v);
  }
  return visits;
}

double travel_of(const std::vector<Visit>& visits, const std::vector<PageStroke>& strokes) {
  double travel = 0;
  for (size_t i = 1; i < visits.size(); ++i) {
    const PageStroke& last = strokes[visits[i - 1].stroke];
    const Visit& v = visits[i - 1];
    const PagePoint end = last.closed()  ? last.points[v.point]
                          : v.point == 0 ? last.points.back()
                                         : last.points.front();
    travel += distance(end, strokes[visits[i].stroke].points[visits[i].point]);
  }
  return travel;
}

// The strokes in the visits' order, each entered where its visit says: moved, not copied.
std::vector<PageStroke> visited(std::vector<PageStroke> strokes, const std::vector<Visit>& visits) {
  std::vector<PageStroke> ordered;
  ordered.reserve(strokes.size());
  for (const Visit& v : visits) {
    PageStroke& stroke = strokes[v.stroke];
    if (stroke.closed()) {
      start_at(stroke, static_cast<size_t>(v.point));
    } else if (v.point != 0) {
      std::reverse(stroke.points.begin(), stroke.points.end());
    }
    ordered.push_back(std::move(stroke));
  }
  return ordered;
}

}  // namespace

std::vector<PageStroke> nearest_first(std::vector<PageStroke> strokes, PagePoint start) {
  const std::vector<Visit> visits = nearest_first_visits(strokes, start);
  return visited(std::move(strokes), visits);
}

std::vector<PageStroke> improve_order(std::vector<PageStroke> strokes, std::uint64_t steps) {
  PathImprovement improvement(strokes);
  improvement.run(steps);
  return improvement.result(std::move(strokes));
}

std::vector<PageStroke> pen_path(std::vector<PageStroke> strokes, PagePoint start,
                                 std::uint64_t steps) {
  // Nearest end first, unless the order given (strokes_of gives one) is shorter already.
  const std::vector<Visit> visits = nearest_first_visits(strokes, start);
  if (travel_of(visits, strokes) <= pen_up_travel(strokes)) {
    strokes = visited(std::move(strokes), visits);
  }
  return improve_order(std::move(strokes), steps);
}

}  // namespace zel::plot
