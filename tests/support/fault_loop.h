// The loop of fault simulation, shared by every test that makes the engine fail: an operation is
// run again and again with a fault at its next chance (the n-th allocation, the n-th write of a
// file, a power cut after the n-th write), until a run meets no fault at all.
#pragma once

#include <gtest/gtest.h>

namespace vek::test {

// Calls attempt(n, faulted) for n = 0, 1, 2, ... Each attempt arms fault n (a FailAllocation, a
// FaultyFile's failAtStep, ...), runs the operation, sets faulted when the fault came and checks
// what it left. The first attempt that leaves faulted false ran without a fault, checks the
// finished operation and ends the loop; so does a fatal failure. Returns the number of faults.
template <typename Attempt>
int atEveryFault(Attempt attempt) {
  int faults = 0;
  for (int n = 0;; ++n) {
    SCOPED_TRACE(::testing::Message() << "fault at chance " << n);
    bool faulted = false;
    attempt(n, faulted);
    if (::testing::Test::HasFatalFailure() || !faulted) return faults;
    ++faults;
  }
}

}  // namespace vek::test
