/*
 * Runs a check on raw input and turns a std::exception into a message and an abort; the derived
 * CheckFailure must be caught first.
 */
#include "fuzz/checks/fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace vek::fuzz {

int runCheck(Check check, const uint8_t* data, size_t size) {
  try {
    check(std::span<const uint8_t>(data, size));
  } catch (const CheckFailure& failure) {
    std::fprintf(stderr, "check failed: %s\n", failure.what());
    std::abort();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "unexpected exception: %s\n", error.what());
    std::abort();
  }
  return 0;
}

}  // namespace vek::fuzz
