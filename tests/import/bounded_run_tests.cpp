#include "import/bounded_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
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
  EXPECT_TRUE(result.problem.empty()) << result.problem;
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
  EXPECT_FALSE(result.problem.empty());
  EXPECT_EQ(result.problem, "took longer than 0.2 s to import");
  EXPECT_TRUE(result.output.empty());
}

TEST(BoundedRun, JobPastItsProcessorTimeIsStoppedBeforeTheWallClockDeadline) {
  Bounds bounds;
  bounds.processor_time = std::chrono::seconds(1);
  bounds.deadline = std::chrono::seconds(30);
  const auto start = std::chrono::steady_clock::now();
  const auto result = run_bounded(
      [] {
        for (;;) asm volatile("");  // busy, and not taken away by the compiler
        return std::string("never");
      },
      bounds);
  EXPECT_FALSE(result.problem.empty());
  EXPECT_EQ(result.problem, "took more than 1 s of processor time to import");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
}

TEST(BoundedRun, JobThatSleepsMeetsTheWallClockDeadlineNotTheProcessorTime) {
  Bounds bounds;
  bounds.processor_time = std::chrono::seconds(1);
  bounds.deadline = std::chrono::milliseconds(1500);
  const auto result = run_bounded(
      [] {
        for (;;) ::pause();
        return std::string("never");
      },
      bounds);
  EXPECT_FALSE(result.problem.empty());
  EXPECT_EQ(result.problem, "took longer than 1.5 s to import");
}

TEST(BoundedRun, TheCallerMayStopTheJobAtOnce) {
  int asked = 0;
  Bounds bounds;
  bounds.keep_waiting = [&asked] { return ++asked < 3; };
  const auto start = std::chrono::steady_clock::now();
  const auto result = run_bounded(
      [] {
        for (;;) ::pause();
        return std::string("never");
      },
      bounds);
  EXPECT_FALSE(result.problem.empty());
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(asked, 3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Whether the process is gone: no such process, or a zombie no one has reaped yet.
bool has_ended(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_text, name, state;
  stat >> pid_text >> name >> state;
  return state == "Z" || state == "X";
}

// The job's child ends with the caller, also when the caller ended before the child could ask to.
TEST(BoundedRun, TheChildEndsWithItsCaller) {
  for (const bool caller_ends_first : {false, true}) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t caller = ::fork();
    ASSERT_GE(caller, 0);
    if (caller == 0) {
      ::close(fds[0]);
      Bounds bounds;
      bounds.child_start = [&] {
        const pid_t me = ::getpid();
        if (::write(fds[1], &me, sizeof me) != sizeof me) ::_exit(9);
        if (caller_ends_first) {
          const pid_t parent = ::getppid();
          ::kill(parent, SIGKILL);
          while (::getppid() == parent) ::usleep(1000);
        }
      };
      run_bounded(
          [] {
            for (;;) ::pause();
            return std::string("never");
          },
          bounds);
      ::_exit(0);
    }
    ::close(fds[1]);
    pid_t child = 0;
    ASSERT_EQ(::read(fds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(fds[0]);
    if (!caller_ends_first) {
      ::usleep(100000);  // the child is waiting on its job
      ::kill(caller, SIGKILL);
    }
    int status = 0;
    ::waitpid(caller, &status, 0);
    bool ended = false;
    for (int k = 0; k < 200 && !ended; ++k) {
      ended = has_ended(child);
      if (!ended) ::usleep(10000);
    }
    EXPECT_TRUE(ended) << (caller_ends_first ? "caller ended first" : "caller killed later");
    if (!ended) ::kill(child, SIGKILL);
  }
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
  EXPECT_FALSE(result.problem.empty());
  EXPECT_EQ(result.problem, "needs more than 256 MiB of memory to import");
}

TEST(BoundedRun, CrashOfTheJobIsAReasonNotACrash) {
  const auto result = run_bounded(
      [] {
        ::raise(SIGKILL);  // not SIGSEGV, which AddressSanitizer would take for a fault of its own
        return std::string("after the crash");
      },
      Bounds{});
  EXPECT_FALSE(result.problem.empty());
  EXPECT_EQ(result.problem,
            std::string("stopped the import with signal 9 (") + ::strsignal(SIGKILL) + ")");
}

}  // namespace
