// The substitutes' lock: taken again by the thread that holds it, built on atomics alone, so it is
// the same where the toolchain has no std::mutex (the default 32-bit MinGW, win32 thread model).
#pragma once

#include <atomic>
#include <cstdint>

namespace subst {

// Nonzero, and different for every thread running at the same time.
uintptr_t CurrentThreadKey() noexcept;
// Gives the rest of the time slice to another thread.
void YieldThread() noexcept;

// The substitutes are nearly always driven from one thread, and their calls take the lock often:
// an uncontended take is one atomic exchange and a give one store. A thread that finds it held
// yields until it is free.
class cRecursiveLock {
 public:
  void lock() noexcept {
    const uintptr_t self = CurrentThreadKey();
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    while (held_.exchange(true, std::memory_order_acquire)) YieldThread();
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }
  void unlock() noexcept {
    if (--depth_ != 0) return;
    owner_.store(0, std::memory_order_relaxed);
    held_.store(false, std::memory_order_release);
  }

 private:
  std::atomic<bool> held_{false};
  std::atomic<uintptr_t> owner_{0};
  uint32_t depth_ = 0;  // of the owner's takes; only the owner touches it
};

}  // namespace subst
