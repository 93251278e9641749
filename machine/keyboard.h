#pragma once

#include <cstdint>
#include <deque>

namespace zel::machine {

// The keyboard buffer: key codes as the keyboard BIOS returns them in AL (ASCII; Enter 13,
// Backspace 8, Escape 27).
class Keyboard {
 public:
  void push(uint8_t code) { keys_.push_back(code); }
  bool empty() const { return keys_.empty(); }
  uint8_t front() const { return keys_.front(); }
  uint8_t pop() {
    const uint8_t code = keys_.front();
    keys_.pop_front();
    return code;
  }

 private:
  std::deque<uint8_t> keys_;
};

}  // namespace zel::machine
