#include "plot/pairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

using zel::plot::PagePoint;
using zel::plot::pairing_length;
using zel::plot::short_pairing;

// Each point paired with one other, and that one with it.
void expect_pairs(const std::vector<int>& partner, std::size_t n) {
  ASSERT_EQ(partner.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_GE(partner[i], 0);
    ASSERT_LT(partner[i], static_cast<int>(n));
    EXPECT_NE(partner[i], static_cast<int>(i));
    EXPECT_EQ(partner[partner[i]], static_cast<int>(i));
  }
}

// The shortest pairing by trying them all: the lowest free point with each other free one.
double shortest_by_hand(const std::vector<PagePoint>& p, std::vector<bool>& taken) {
  const auto first = std::find(taken.begin(), taken.end(), false);
  if (first == taken.end()) return 0;
  const std::size_t i = static_cast<std::size_t>(first - taken.begin());
  taken[i] = true;
  double best = INFINITY;
  for (std::size_t j = i + 1; j < p.size(); ++j) {
    if (taken[j]) continue;
    taken[j] = true;
    best =
        std::min(best, std::hypot(p[i].x - p[j].x, p[i].y - p[j].y) + shortest_by_hand(p, taken));
    taken[j] = false;
  }
  taken[i] = false;
  return best;
}

std::vector<PagePoint> scattered(std::size_t n, unsigned seed, double size) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> at(0, size);
  std::vector<PagePoint> points(n);
  for (PagePoint& p : points) p = {at(random), at(random)};
  return points;
}

// The greedy pairs the two middle points of a row first (the shortest pair), which leaves the
// outer two a long way apart; an exchange pairs each with its neighbour.
TEST(ShortPairing, UndoesTheGreedyPairInTheMiddleOfARow) {
  const std::vector<PagePoint> row = {{0, 0}, {1, 0}, {1.9, 0}, {2.9, 0}};
  const std::vector<int> partner = short_pairing(row);
  expect_pairs(partner, row.size());
  EXPECT_EQ(partner[0], 1);
  EXPECT_EQ(partner[2], 3);
  EXPECT_DOUBLE_EQ(pairing_length(row, partner), 2);
}

// Against every pairing of a dozen scattered points.
TEST(ShortPairing, FindsTheShortestOnSmallSets) {
  double found = 0, shortest = 0;
  int exact = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const std::vector<PagePoint> points = scattered(12, seed, 10);
    const std::vector<int> partner = short_pairing(points);
    expect_pairs(partner, points.size());
    std::vector<bool> taken(points.size(), false);
    const double best = shortest_by_hand(points, taken);
    const double length = pairing_length(points, partner);
    EXPECT_GE(length, best - 1e-9);
    found += length;
    shortest += best;
    exact += length < best + 1e-9;
  }
  // Lin and Kernighan's search is not exact, but on so few points it nearly always is.
  EXPECT_LE(found, shortest * 1.01);
  EXPECT_GE(exact, 50);
}

// The deeper search, given links to look at, pairs shorter than the quick one alone; and the
// same links give the same pairs every time.
TEST(ShortPairing, TheDeeperSearchShortensThePairsAndIsTheSameEveryTime) {
  const std::vector<PagePoint> points = scattered(4000, 7, 100);
  const std::vector<int> quick = short_pairing(points, 0);
  const std::vector<int> deep = short_pairing(points);
  expect_pairs(quick, points.size());
  expect_pairs(deep, points.size());
  EXPECT_LT(pairing_length(points, deep), pairing_length(points, quick) * 0.995);
  EXPECT_EQ(short_pairing(points), deep);
}

// Enough points for the quick search to run in strips of the points taken left to right: the
// same pairs whatever order the points come in.
TEST(ShortPairing, ThePairsAreTheSameInAnyOrderOfThePoints) {
  std::vector<PagePoint> sorted = scattered(40000, 11, 200);
  std::sort(sorted.begin(), sorted.end(),
            [](PagePoint a, PagePoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<int> order(sorted.size());
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  std::vector<PagePoint> shuffled(sorted.size());
  for (std::size_t k = 0; k < order.size(); ++k) shuffled[k] = sorted[order[k]];
  const std::vector<int> in_order = short_pairing(sorted, 0);
  const std::vector<int> out_of_order = short_pairing(shuffled, 0);
  expect_pairs(in_order, sorted.size());
  expect_pairs(out_of_order, shuffled.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    ASSERT_EQ(order[out_of_order[k]], in_order[order[k]]) << k;
  }
}

// A row of four points far from the rest, a, b, c, d, 1, 0.9 and 1 apart, whose halves fall in
// two strips (the 4096th point of 32768 begins the second of 8) as a and c, b and d: in their
// strips the greedy pairs a-c and b-d, and only the search from the strips' edges, over both,
// can pair a-b and c-d.
TEST(ShortPairing, MendsPairsAcrossTheStrips) {
  std::vector<PagePoint> points;
  for (int i = 0; i < 4094; ++i) points.push_back({1.0 * i, 1.0 * (i % 100)});
  // a, c, b, d from left to right.
  const double row[] = {10000, 10001.9, 10001, 10002.9};
  for (int k = 0; k < 4; ++k) points.push_back({4093.5 + 1e-6 * k, row[k]});
  for (int i = 4094; i < 32764; ++i) points.push_back({i + 1.0, 1.0 * (i % 100)});
  ASSERT_EQ(points.size(), 32768u);
  const std::vector<int> partner = short_pairing(points, 0);
  expect_pairs(partner, points.size());
  EXPECT_EQ(partner[4094], 4096);
  EXPECT_EQ(partner[4095], 4097);
}

// Points in a few clumps far apart, each with an odd count: the greedy leaves one point of each
// clump over, and those are paired with the nearest left, across the gaps.
TEST(ShortPairing, PairsThePointsLeftOverAcrossGaps) {
  std::vector<PagePoint> points;
  for (int clump = 0; clump < 4; ++clump) {
    for (int k = 0; k < 9; ++k) points.push_back({1000.0 * clump + k % 3, 1.0 * (k / 3)});
  }
  const std::vector<int> partner = short_pairing(points);
  expect_pairs(partner, points.size());
  int across = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    across += std::abs(points[partner[i]].x - points[i].x) > 100;
  // One pair between clumps 0 and 1, one between 2 and 3.
  EXPECT_EQ(across, 4);
}

TEST(ShortPairing, NoPoints) {
  EXPECT_TRUE(short_pairing({}).empty());
}

}  // namespace
