#pragma once

// A job run in a child process of its own, so that no input can take more memory or time than
// allowed: the child is made by fork without exec (the caller may have a window open; the child
// only runs the job and writes what it gives to a pipe), its address space and processor time are
// limited, it is killed at a wall-clock deadline that only a stalled job meets (a machine under
// load slows every job alike, which the processor time does not count), and it ends with the
// caller: no child outlives a killed program.
#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zel::import {

struct Bounds {
  std::chrono::milliseconds deadline{60000};  // wall-clock time
  std::size_t memory = std::size_t{1} << 30;  // bytes of address space beyond what the caller has
  std::chrono::seconds processor_time{10};
  // Asked about ten times a second while the job runs: false stops it at once (the window is
  // closed, the program is told to end).
  std::function<bool()> keep_waiting{};
  // Run first in the child, before its bounds are set: for tests that end the caller meanwhile.
  std::function<void()> child_start{};
};

struct BoundedResult {
  std::string output;    // what it gave
  std::string problem;   // why it did not end: the deadline, memory, a signal; empty when it did
  bool stopped = false;  // keep_waiting said to stop
};

BoundedResult run_bounded(const std::function<std::string()>& job, const Bounds& bounds);

// Where a job's answer goes as it comes, for one too large to be copied again (a mesh's drawing,
// read straight into its arrays): room() is where the next bytes go, never empty; took(n) says
// that the first n bytes of that room came. What a child that did not end well gave is the
// caller's to drop.
class AnswerReader {
 public:
  virtual std::span<char> room() = 0;
  virtual void took(std::size_t n) = 0;
  // Whether the answer has come whole by its own marks (the child's last bytes): the caller then
  // takes it without waiting for the child to end, which is reaped on a thread of its own if it
  // has not ended yet (a child gives its last bytes only when its job is done).
  virtual bool whole() const { return false; }

 protected:
  ~AnswerReader() = default;
};

// What a job sends ahead of what it gives at its end: the bytes go to the caller at once, so that
// it takes them while the job goes on; false when they could not (the caller is gone).
using Send = std::function<bool(std::string_view bytes)>;

// The same, the answer (what the job sent, then what it gave) given to `reader` as it comes, not
// kept in the result's output.
BoundedResult run_bounded(const std::function<std::string(const Send& send)>& job,
                          const Bounds& bounds, AnswerReader& reader);

// Whether the child's address space is limited. Not under AddressSanitizer, whose shadow memory
// takes terabytes of address space: there the deadline alone bounds the job.
bool memory_is_limited();

}  // namespace zel::import
