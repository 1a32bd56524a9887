/*
 * Replaces the global new and delete with versions over malloc and free that count bytes, can fail
 * one chosen allocation and can cap the total. The test objects only set shared atomics that
 * allocate reads, and reset them when destroyed, so two of the same kind alive at once would
 * overwrite each other's settings.
 */
#include "tests/support/allocations.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Counters shared by every thread; relaxed, since each is only counted, never used to order
// other memory.
std::atomic<long> gCountdown{-1};
std::atomic<bool> gFailed{false};
std::atomic<size_t> gInUse{0};
std::atomic<size_t> gPeak{0};
std::atomic<size_t> gLimit{SIZE_MAX};

// Each block starts with its size, so that freeing it can count it out.
constexpr size_t kPrefix = alignof(std::max_align_t);

void* allocate(std::size_t size) {
  // With n = 2, two allocations lower the countdown to 0 and the third takes it to -1 and fails.
  // The load first leaves an idle countdown at -1.
  if (gCountdown.load(std::memory_order_relaxed) >= 0 &&
      gCountdown.fetch_sub(1, std::memory_order_relaxed) == 0) {
    gFailed.store(true, std::memory_order_relaxed);
    throw std::bad_alloc();
  }
  const size_t inUse = gInUse.load(std::memory_order_relaxed);
  if (size > gLimit.load(std::memory_order_relaxed) - inUse) throw std::bad_alloc();
  void* block = std::malloc(size + kPrefix);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  const size_t now = gInUse.fetch_add(size, std::memory_order_relaxed) + size;
  size_t peak = gPeak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once this total or a higher one is stored.
  while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  // The prefix is as long as the strictest fundamental alignment, so the caller's pointer keeps
  // malloc's alignment.
  return static_cast<char*>(block) + kPrefix;
}

void release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kPrefix;
  gInUse.fetch_sub(*reinterpret_cast<size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
// The forms that report failure by a null pointer fail the same way.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  release(block);
}
void operator delete(void* block) noexcept {
  release(block);
}
void operator delete[](void* block) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  release(block);
}

namespace vek::test {

FailAllocation::FailAllocation(long n) {
  // Cleared before arming, or a failure striking another thread in between would be erased.
  gFailed.store(false, std::memory_order_relaxed);
  gCountdown.store(n, std::memory_order_relaxed);
}

FailAllocation::~FailAllocation() {
  // Disarms a countdown not yet used up; gFailed stays, as withAllocationFailing reads it after
  // this.
  gCountdown.store(-1, std::memory_order_relaxed);
}

bool allocationFailed() {
  return gFailed.load(std::memory_order_relaxed);
}

size_t bytesInUse() {
  return gInUse.load(std::memory_order_relaxed);
}

HeapWatch::HeapWatch(size_t allowance) : start_(bytesInUse()) {
  gPeak.store(start_, std::memory_order_relaxed);
  // The sum is capped: 1000 bytes in use and an allowance of 50 give 1050, while the default
  // allowance gives no limit.
  gLimit.store(allowance < SIZE_MAX - start_ ? start_ + allowance : SIZE_MAX,
               std::memory_order_relaxed);
}

HeapWatch::~HeapWatch() {
  gLimit.store(SIZE_MAX, std::memory_order_relaxed);
}

size_t HeapWatch::peak() const {
  return gPeak.load(std::memory_order_relaxed) - start_;
}

}  // namespace vek::test
