#pragma once

// Fresh arrays whose pages threads touch first: the first write of a page costs the system far
// more than the write itself (about 0.7 ms a MiB on the machines measured), and threads pay it
// side by side.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zel::parallel {

// Keeps the memory the process frees for its next arrays (all but the largest, which the allocator
// maps on their own), for a run that makes and drops many arrays of some megabytes: each one given
// back to the system would cost its page faults again. For a run that ends soon after (a page of
// a mesh, the import's child), not for a window that stays open. glibc's allocator only.
void keep_freed_pages();

// Writes zeros over [data, data + bytes) on `threads` threads, a part each, when the bytes are
// many: the first write of a page costs the system far more than the write itself (about 0.7 ms a
// MiB on the machines measured), and threads pay it side by side.
void touch_on_threads(void* data, std::size_t bytes, unsigned threads);

// v.resize(n) into fresh memory whose pages the threads have touched first (touch_on_threads), so
// that the values are written, by the one thread, into pages already there.
template <class T, class Allocator>
void resize_on_threads(std::vector<T, Allocator>& v, std::size_t n, unsigned threads) {
  if (n > v.capacity()) {
    std::vector<T, Allocator>().swap(v);
    v.reserve(n);
    touch_on_threads(v.data(), n * sizeof(T), threads);
  }
  v.resize(n);
}

// An allocator whose values, made without a value, are left as the memory has them (for a plain
// type: not written): a fresh array that threads fill is then first written by them, side by side,
// and only once.
template <class T>
struct Unwritten : std::allocator<T> {
  Unwritten() = default;
  template <class U>
  Unwritten(const Unwritten<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// An array of plain values that resize leaves unwritten, for the caller to fill every one.
template <class T>
using FillVector = std::vector<T, Unwritten<T>>;

}  // namespace zel::parallel
