/*
 * Measures one input's CPU time and peak heap and fails the check when either passes a limit fixed
 * from the input's size. The meter must be installed before a budget is made, since the
 * constructor starts it and check reads its peak.
 */
#include "fuzz/checks/cost_budget.h"

#include "fuzz/checks/fuzz_input.h"

namespace vek::fuzz {
namespace {

HeapMeter* gMeter = nullptr;

timespec threadTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now;
}

}  // namespace

void setHeapMeter(HeapMeter* meter) {
  gMeter = meter;
}

CostBudget::CostBudget(size_t inputBytes)
    : seconds_(kSeconds + kSecondsPerByte * double(inputBytes)),
      heapBytes_(kHeapBytes + kHeapPerByte * inputBytes),
      start_(threadTime()) {
  if (gMeter != nullptr) gMeter->start();
}

void CostBudget::check(const std::string& stage) const {
  const timespec now = threadTime();
  // The nanosecond part may be negative and still sums right: 1.9 s to 2.1 s is 1 - 0.8 = 0.2.
  const double spent =
      double(now.tv_sec - start_.tv_sec) + double(now.tv_nsec - start_.tv_nsec) * 1e-9;
  FUZZ_CHECK(spent <= seconds_, stage + " took " + std::to_string(spent) + " s of CPU time, more " +
                                    "than the input's budget of " + std::to_string(seconds_) +
                                    " s");
  if (gMeter == nullptr) return;
  const size_t peak = gMeter->peak();
  FUZZ_CHECK(peak <= heapBytes_, stage + " took " + std::to_string(peak) + " bytes of heap, more " +
                                     "than the input's budget of " + std::to_string(heapBytes_));
}

}  // namespace vek::fuzz
