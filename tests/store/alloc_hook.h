// The allocator of the store tests (datafile_memory_test.cpp) counts every allocation and can be
// told to fail one of them.
#pragma once

namespace vek::test {

// When 0 or more: the number of allocations to let through before one fails with bad_alloc
// (-1 again after that).
extern long failingAllocation;

}  // namespace vek::test
