// Every allocation of the robustness tests goes through the replacement operator new of
// allocations.cpp, which can fail the n-th allocation from now and counts the bytes in use.
#pragma once

#include <cstddef>

#include "fuzz/checks/cost_budget.h"

namespace vek::test {

// Fails the n-th allocation from now (std::bad_alloc), for the life of the object.
class FailAllocation {
 public:
  explicit FailAllocation(long n);
  ~FailAllocation();
  FailAllocation(const FailAllocation&) = delete;
  FailAllocation& operator=(const FailAllocation&) = delete;
};

// Whether the allocation the last FailAllocation named has come (and failed).
bool allocationFailed();

// While it lives: the most bytes in use at any time beyond those in use when it was made, and an
// allocation that would bring them past allowance fails with std::bad_alloc instead.
class HeapWatch {
 public:
  explicit HeapWatch(size_t allowance);
  ~HeapWatch();
  HeapWatch(const HeapWatch&) = delete;
  HeapWatch& operator=(const HeapWatch&) = delete;

  size_t peak() const;

 private:
  size_t start_;
};

// The fuzz checks' heap meter, over the same count: made once, it serves every CostBudget.
class AllocationMeter : public fuzz::HeapMeter {
 public:
  AllocationMeter() { fuzz::setHeapMeter(this); }
  ~AllocationMeter() override { fuzz::setHeapMeter(nullptr); }
  void start() override;
  size_t peak() const override;

 private:
  size_t start_ = 0;
};

}  // namespace vek::test
