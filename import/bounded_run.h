#pragma once

// A job run in a child process of its own, so that no input can take more memory or time than
// allowed: the child is made by fork without exec (the caller may have a window open; the child
// only runs the job and writes what it gives to a pipe), its address space is limited, and it is
// killed at the deadline.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace zel::import {

struct Bounds {
  std::chrono::milliseconds deadline{10000};
  std::size_t memory = std::size_t{1} << 30;  // bytes of address space beyond what the caller has
};

struct BoundedResult {
  bool done = false;    // the job ran to its end
  std::string output;   // what it gave
  std::string failure;  // why it did not end: the deadline, memory, a signal
};

BoundedResult run_bounded(const std::function<std::string()>& job, const Bounds& bounds);

// Whether the child's address space is limited. Not under AddressSanitizer, whose shadow memory
// takes terabytes of address space: there the deadline alone bounds the job.
bool memory_is_limited();

}  // namespace zel::import
