#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "plot/geometry.h"

namespace zel::plot {

// How many links to a neighbour short_pairing's searches may look at in all before the deeper
// one stops: a count, not a time, so that the pairs never depend on the machine. A drawing of a
// few ten thousand odd points gets the deeper search everywhere; a larger one spends the count
// in the quicker search (which has a bound of its own, far above its needs) and goes without.
inline constexpr std::uint64_t kPairingLinks = std::uint64_t{1} << 22;

// The points (an even number of them) paired two by two for a short sum of the pairs' lengths:
// each point's partner. Method: a greedy matching, the shortest of each point's 8 nearest pairs
// first (a point left over goes to the nearest one left); then exchanges along alternating chains
// (Lin and Kernighan's search, for a matching): a pair a-b is undone, b paired with c, one of its
// nearest, c's partner d with one of its own nearest, and so on, until the chain's last point is
// paired with a; the chain that saves most is made. First with chains of two new pairs from
// every point (the 2- and 3-exchanges), then with longer ones while the links looked at are fewer
// than `links`, each point looked at again wherever a change touches it. The quicker search runs
// in threads, in strips of the points taken left to right (as given where they come so, as the
// joining gives them); the strips are as many on any machine, so the pairs are the same.
std::vector<int> short_pairing(std::span<const PagePoint> points,
                               std::uint64_t links = kPairingLinks);

// The sum of the pairs' lengths.
double pairing_length(std::span<const PagePoint> points, const std::vector<int>& partner);

}  // namespace zel::plot
