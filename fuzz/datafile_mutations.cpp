// The mutator of the datafile fuzz targets: one mutation in four makes a number after the
// description a great row count (datafile_mutator.h); the others are libFuzzer's own.
#include <cstddef>
#include <cstdint>

#include "fuzz/checks/datafile_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
  if (seed % 4 == 0) {
    if (const size_t mutated = vek::fuzz::mutateRowCount(data, size, maxSize, seed / 4)) {
      return mutated;
    }
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}
