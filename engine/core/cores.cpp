/*
 * Counts the cores in the affinity mask on Linux, and takes the hardware count elsewhere or when
 * that fails.
 */
#include "engine/core/cores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace vek {

unsigned usableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int allowed = CPU_COUNT(&set);
    if (allowed > 0) return unsigned(allowed);
  }
#endif
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace vek
