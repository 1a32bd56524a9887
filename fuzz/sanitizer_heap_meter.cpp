// The heap meter of the fuzz targets: the sanitizer's allocation hooks count the bytes in use and
// the most since the meter started, for the checks' budgets (fuzz/checks/cost_budget.h).
#include <sanitizer/allocator_interface.h>

#include <cstddef>

#include "fuzz/checks/cost_budget.h"

namespace {

size_t gInUse = 0;
size_t gPeak = 0;

void onAllocate(const volatile void*, size_t size) {
  gInUse += size;
  if (gInUse > gPeak) gPeak = gInUse;
}

void onFree(const volatile void* block) {
  const size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(block));
  gInUse = size < gInUse ? gInUse - size : 0;
}

class SanitizerHeapMeter : public vek::fuzz::HeapMeter {
 public:
  SanitizerHeapMeter() {
    __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree);
    vek::fuzz::setHeapMeter(this);
  }
  void start() override {
    start_ = gInUse;
    gPeak = gInUse;
  }
  size_t peak() const override { return gPeak - start_; }

 private:
  size_t start_ = 0;
};

const SanitizerHeapMeter gMeter;

}  // namespace
