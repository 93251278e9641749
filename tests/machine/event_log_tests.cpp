#include "machine/event_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zel::machine::EventLog;

// A log keeps the first events that fit and counts them all, so a test that asks for the count
// sees an overflow instead of a quietly short record.
TEST(EventLog, KeepsWhatFitsAndCountsEverything) {
  struct Case {
    size_t capacity;
    int events;
    std::vector<int> kept;
  };
  const Case cases[] = {
      {0, 2, {}}, {3, 0, {}}, {3, 2, {1, 2}}, {3, 3, {1, 2, 3}}, {3, 5, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    EventLog<int> log(c.capacity);
    for (int e = 1; e <= c.events; ++e) log.record(e);
    EXPECT_EQ(log.events(), c.kept) << c.capacity << " " << c.events;
    EXPECT_EQ(log.count(), static_cast<size_t>(c.events)) << c.capacity << " " << c.events;
  }
}

}  // namespace
