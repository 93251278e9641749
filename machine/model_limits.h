#pragma once

// The largest model file the viewer takes. Each block the program allocates for a model (the
// points as three floats, the line records as four bytes) is one allocation of at most 65535
// bytes, the most a 16-bit size can ask for. Shared by the loader, the mesh import and the model
// generator.
namespace zel::machine {

constexpr int kMostModelPoints = 5461;
constexpr int kMostModelRecords = 16383;

static_assert(kMostModelPoints * 12 <= 65535 && (kMostModelPoints + 1) * 12 > 65535);
static_assert(kMostModelRecords * 4 <= 65535 && (kMostModelRecords + 1) * 4 > 65535);

}  // namespace zel::machine
