/*
 * Passes the global new and delete operators through one pair of functions that keep a running
 * byte total and its high-water mark. The classes at the end only set or read those shared
 * counters: one arms a forced failure, the others measure from the total at their start. Starting
 * a watch or a meter resets the one peak, so their measurements must not overlap.
 */
#include "tests/robustness/allocations.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

long gCountdown = -1;
bool gFailed = false;
size_t gInUse = 0;
size_t gPeak = 0;
size_t gLimit = SIZE_MAX;

// Each block starts with its size, so that freeing it can count it out.
constexpr size_t kPrefix = alignof(std::max_align_t);

void* allocate(std::size_t size) {
  // With a countdown of 2, two allocations pass, the third throws, and the count rests at -1, so
  // later ones go through.
  if (gCountdown >= 0 && gCountdown-- == 0) {
    gFailed = true;
    throw std::bad_alloc();
  }
  // gInUse stays within gLimit, so this subtraction cannot wrap, as gInUse + size could.
  if (size > gLimit - gInUse) throw std::bad_alloc();
  void* block = std::malloc(size + kPrefix);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  gInUse += size;
  if (gInUse > gPeak) gPeak = gInUse;
  // A prefix of the full maximum alignment keeps the caller's pointer as aligned as malloc's.
  return static_cast<char*>(block) + kPrefix;
}

void release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kPrefix;
  gInUse -= *reinterpret_cast<size_t*>(block);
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
  // Cleared here and not in the destructor, so allocationFailed() still answers after the object
  // is gone.
  gFailed = false;
  gCountdown = n;
}

FailAllocation::~FailAllocation() {
  gCountdown = -1;
}

bool allocationFailed() {
  return gFailed;
}

HeapWatch::HeapWatch(size_t allowance) : start_(gInUse) {
  gPeak = gInUse;
  gLimit = gInUse + allowance;
}

HeapWatch::~HeapWatch() {
  gLimit = SIZE_MAX;
}

size_t HeapWatch::peak() const {
  return gPeak - start_;
}

void AllocationMeter::start() {
  start_ = gInUse;
  gPeak = gInUse;
}

size_t AllocationMeter::peak() const {
  return gPeak - start_;
}

}  // namespace vek::test
