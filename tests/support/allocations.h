// Allocation faults. Every allocation of a test program that links the fault-injection library
// (vektestfaults) goes through the replacement operator new of allocations.cpp, which can fail
// the n-th allocation from now and counts the bytes in use. Safe to use from several threads;
// a failure armed on one thread may strike an allocation of any.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace vek::test {

// Fails the n-th allocation from now (std::bad_alloc), once, for the life of the object.
class FailAllocation {
 public:
  explicit FailAllocation(long n);
  ~FailAllocation();
  FailAllocation(const FailAllocation&) = delete;
  FailAllocation& operator=(const FailAllocation&) = delete;
};

// Whether the allocation the last FailAllocation named has come (and failed).
bool allocationFailed();

// What an operation run with an allocation failing did: whether that allocation came, and whether
// std::bad_alloc left the operation.
struct AllocationRun {
  bool failed;
  bool threw;
};
// Runs operation with its n-th allocation failing.
template <typename Operation>
AllocationRun withAllocationFailing(long n, Operation operation) {
  bool threw = false;
  {
    FailAllocation failing(n);
    try {
      operation();
    } catch (const std::bad_alloc&) {
      threw = true;
    }
  }
  return {allocationFailed(), threw};
}

// The bytes the program has allocated and not yet freed.
size_t bytesInUse();

// While it lives: the most bytes in use at any time beyond those in use when it was made, and an
// allocation that would bring them past allowance fails with std::bad_alloc instead.
class HeapWatch {
 public:
  explicit HeapWatch(size_t allowance = SIZE_MAX);
  ~HeapWatch();
  HeapWatch(const HeapWatch&) = delete;
  HeapWatch& operator=(const HeapWatch&) = delete;

  size_t peak() const;

 private:
  size_t start_;
};

}  // namespace vek::test
