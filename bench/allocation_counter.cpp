// The replaced global operator new and delete of the benchmark process, counting every allocation.
//
// Exported with default visibility so that the shared substitute libraries (software DirectSound,
// substitute Windows services) allocate through these too.
#include "allocation_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#define KZO_BENCH_EXPORT __attribute__((visibility("default")))

namespace {

std::atomic<uint64_t> allocations{0};
std::atomic<bool> tracing{false};
thread_local bool insideTrace = false;

void Trace() noexcept {
  if (!tracing.load(std::memory_order_relaxed) || insideTrace) return;
  insideTrace = true;
  void* frames[24];
  int n = backtrace(frames, 24);
  static const char kHeader[] = "-- allocation during a traced update:\n";
  ssize_t ignored = write(STDERR_FILENO, kHeader, sizeof kHeader - 1);
  (void)ignored;
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  insideTrace = false;
}

void* Allocate(std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Trace();
  return std::malloc(size != 0 ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Trace();
  std::size_t align = static_cast<std::size_t>(alignment);
  if (align < sizeof(void*)) align = sizeof(void*);
  void* p = nullptr;
  return posix_memalign(&p, align, size != 0 ? size : 1) == 0 ? p : nullptr;
}

}  // namespace

uint64_t AllocationCount() noexcept { return allocations.load(std::memory_order_relaxed); }

void TraceAllocations(bool armed) noexcept {
  // The first backtrace loads the unwinder, which allocates: do it before arming.
  if (armed) {
    void* frame[1];
    backtrace(frame, 1);
  }
  tracing.store(armed, std::memory_order_relaxed);
}

bool AllocationTracingWanted() noexcept {
  const char* value = std::getenv("KZO_BENCH_TRACE_ALLOCATIONS");
  return value != nullptr && value[0] != '\0' && value[0] != '0';
}

KZO_BENCH_EXPORT void* operator new(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
KZO_BENCH_EXPORT void* operator new[](std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
KZO_BENCH_EXPORT void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
KZO_BENCH_EXPORT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
KZO_BENCH_EXPORT void* operator new(std::size_t size, std::align_val_t alignment) {
  void* p = AllocateAligned(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
KZO_BENCH_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment) {
  void* p = AllocateAligned(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
KZO_BENCH_EXPORT void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
KZO_BENCH_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

KZO_BENCH_EXPORT void operator delete(void* p) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete[](void* p) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete(void* p, std::size_t) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
KZO_BENCH_EXPORT void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
