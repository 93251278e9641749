#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "plot/point_grid.h"

namespace {

using zel::plot::PagePoint;
using zel::plot::PointGrid;

double squared(PagePoint p, PagePoint q) {
  return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
}

// The brute-force answer: the nearest of those left, the lower index of equally near ones.
int nearest_by_hand(const std::vector<PagePoint>& points, const std::vector<bool>& removed,
                    PagePoint p) {
  int best = -1;
  for (size_t i = 0; i < points.size(); ++i) {
    if (removed[i]) continue;
    if (best < 0 || squared(p, points[i]) < squared(p, points[best])) best = static_cast<int>(i);
  }
  return best;
}

// Scattered, on a line, all in one place, and in clusters far apart.
std::vector<PagePoint> points_of_kind(int kind, int n, std::mt19937& random) {
  std::uniform_real_distribution<double> u(0, 100);
  std::vector<PagePoint> points;
  for (int i = 0; i < n; ++i) {
    switch (kind) {
      case 0:
        points.push_back({u(random), u(random)});
        break;
      case 1:
        points.push_back({u(random), 7});
        break;
      case 2:
        points.push_back({3, 3});
        break;
      default:
        points.push_back({u(random) / 100 + (i % 2) * 1e4, u(random) / 100});
        break;
    }
  }
  return points;
}

TEST(PointGrid, NearestAsABruteForceSearchFindsIt) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(-20, 120);
  for (int kind = 0; kind < 4; ++kind) {
    for (const int n : {1, 2, 7, 300}) {
      const std::vector<PagePoint> points = points_of_kind(kind, n, random);
      PointGrid grid(points);
      std::vector<bool> removed(points.size(), false);
      // Take them all, each the nearest to a random place, some removed on the way.
      for (int round = 0; round < n + 1; ++round) {
        const PagePoint p{u(random), u(random)};
        const int expected = nearest_by_hand(points, removed, p);
        const int found = grid.nearest(p);
        if (expected < 0) {
          EXPECT_EQ(found, -1);
          break;
        }
        ASSERT_GE(found, 0);
        EXPECT_EQ(squared(p, points[found]), squared(p, points[expected])) << kind << " " << n;
        grid.remove(found);
        removed[found] = true;
      }
    }
  }
}

TEST(PointGrid, NearestKAsABruteForceSearchFindsThem) {
  std::mt19937 random(13);
  for (int kind = 0; kind < 4; ++kind) {
    const std::vector<PagePoint> points = points_of_kind(kind, 200, random);
    const PointGrid grid(points);
    for (size_t e = 0; e < points.size(); e += 17) {
      const std::vector<int> found = grid.nearest_k(points[e], 8, static_cast<int>(e));
      std::vector<double> by_hand;
      for (size_t i = 0; i < points.size(); ++i) {
        if (i != e) by_hand.push_back(squared(points[e], points[i]));
      }
      std::sort(by_hand.begin(), by_hand.end());
      ASSERT_EQ(found.size(), 8u);
      for (size_t k = 0; k < found.size(); ++k) {
        EXPECT_NE(found[k], static_cast<int>(e));
        EXPECT_EQ(squared(points[e], points[found[k]]), by_hand[k]) << kind;
      }
    }
  }
}

TEST(PointGrid, NearestKOfEachIsNearestKOfEveryPoint) {
  // Enough points for the work to be shared among threads (scattered, on a line), and fewer points
  // than k (of every kind): the same answers, in the same order, as one nearest_k for each point.
  std::mt19937 random(17);
  for (const int kind : {0, 1, 2, 3}) {
    for (const int n : {5, kind >= 2 ? 9 : 45000}) {
      const std::vector<PagePoint> points = points_of_kind(kind, n, random);
      const PointGrid grid(points);
      const zel::plot::Neighbours near = grid.nearest_k_of_each(8);
      for (size_t e = 0; e < points.size(); ++e) {
        const std::vector<int> one = grid.nearest_k(points[e], 8, static_cast<int>(e));
        const std::span<const int> each = near.of(e);
        ASSERT_EQ(std::vector<int>(each.begin(), each.end()), one) << kind << " " << n << " " << e;
      }
    }
  }
}

}  // namespace
