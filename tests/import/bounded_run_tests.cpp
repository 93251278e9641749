#include "import/bounded_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

using zel::import::Bounds;
using zel::import::run_bounded;

TEST(BoundedRun, GivesWhatTheJobGivesWholeAndTheCallerKeepsItsState) {
  int caller_state = 1;
  std::string big(3 << 20, 'x');  // far beyond one pipe's buffer
  for (std::size_t k = 0; k < big.size(); k += 4099) big[k] = static_cast<char>('a' + k % 26);
  const auto result = run_bounded(
      [&] {
        caller_state = 2;  // the child's own copy
        return big;
      },
      Bounds{});
  EXPECT_TRUE(result.done) << result.failure;
  EXPECT_TRUE(result.output == big);
  EXPECT_EQ(caller_state, 1);
}

TEST(BoundedRun, JobPastTheDeadlineIsKilled) {
  const auto result = run_bounded(
      [] {
        for (;;) ::pause();
        return std::string("never");
      },
      Bounds{std::chrono::milliseconds(200)});
  EXPECT_FALSE(result.done);
  EXPECT_EQ(result.failure, "took longer than 0.2 s to import");
  EXPECT_TRUE(result.output.empty());
}

TEST(BoundedRun, JobBeyondTheMemoryLimitEndsWithAReason) {
  if (!zel::import::memory_is_limited()) GTEST_SKIP() << "no address-space limit under ASan";
  const auto result = run_bounded(
      [] {
        std::vector<std::vector<char>> blocks;
        for (int k = 0; k < 64; ++k) blocks.emplace_back(std::size_t{64} << 20, 'x');
        return std::string("allocated 4 GiB");
      },
      Bounds{std::chrono::milliseconds(20000), std::size_t{256} << 20});
  EXPECT_FALSE(result.done);
  EXPECT_EQ(result.failure, "needs more than 256 MiB of memory to import");
}

TEST(BoundedRun, CrashOfTheJobIsAReasonNotACrash) {
  const auto result = run_bounded(
      [] {
        ::raise(SIGKILL);  // not SIGSEGV, which AddressSanitizer would take for a fault of its own
        return std::string("after the crash");
      },
      Bounds{});
  EXPECT_FALSE(result.done);
  EXPECT_EQ(result.failure,
            std::string("stopped the import with signal 9 (") + ::strsignal(SIGKILL) + ")");
}

}  // namespace
