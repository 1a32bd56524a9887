// The number of cores this process may run on: what work split across threads should count on.
// It follows the process's CPU affinity (taskset, cgroup cpusets), which the standard library's
// hardware_concurrency ignores, so that two allowed cores get two threads and not one per core
// of the machine.
#pragma once

namespace vek {

// At least 1.
unsigned usableCores();

}  // namespace vek
