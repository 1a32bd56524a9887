// What a check may spend on one input: CPU time and heap in proportion to the input's bytes, so
// that an input claiming far more than it holds (billions of rows in columns of no bytes) is a
// finding even when the work would end in the end. Time is the thread's CPU time; the heap is read
// through the meter the program installs (the sanitizer's allocation hooks in the fuzz targets,
// the counting allocator in the replay tests) and is not checked without one.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace vek::fuzz {

class HeapMeter {
 public:
  virtual ~HeapMeter() = default;
  // Starts counting the most bytes in use beyond those in use now.
  virtual void start() = 0;
  virtual size_t peak() const = 0;
};

// The meter every CostBudget reads from now on; null for none.
void setHeapMeter(HeapMeter* meter);

class CostBudget {
 public:
  static constexpr double kSeconds = 2;
  static constexpr double kSecondsPerByte = 50e-6;
  static constexpr size_t kHeapBytes = size_t(32) << 20;
  static constexpr size_t kHeapPerByte = 4096;

  // Starts counting for an input of inputBytes.
  explicit CostBudget(size_t inputBytes);
  // Fails the check when the work since the start has taken more than the budget; stage says
  // which work it was.
  void check(const std::string& stage) const;

 private:
  double seconds_;
  size_t heapBytes_;
  timespec start_;
};

}  // namespace vek::fuzz
