#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zel::machine {

// What a test collects of the machine's events in their order (writes into the colour memory, OUTs
// to the EGA, calls of the Hercules extension): room for a fixed number, all of them counted.
// Recording neither allocates nor calls through a pointer, so the paths it watches stay plain code:
// the browser build suspends whatever could reach a callback or an allocation's new-handler, at a
// cost on every frame.
template <typename Entry>
class EventLog {
 public:
  explicit EventLog(size_t capacity) : entries_(capacity) {}

  void record(const Entry& entry) {
    if (count_ < entries_.size()) entries_[count_] = entry;
    ++count_;
  }
  size_t count() const { return count_; }
  // The events recorded, at most the capacity.
  std::vector<Entry> events() const {
    return {entries_.begin(),
            entries_.begin() + static_cast<std::ptrdiff_t>(std::min(count_, entries_.size()))};
  }

 private:
  std::vector<Entry> entries_;
  size_t count_ = 0;
};

}  // namespace zel::machine
