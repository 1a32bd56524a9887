// libFuzzer entry point; the check itself is in fuzz/checks/datafile_check.h, the mutation the
// datafile targets add in datafile_mutations.cpp.
#include "fuzz/checks/datafile_check.h"
#include "fuzz/checks/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vek::fuzz::runCheck(vek::fuzz::checkDatafileFile, data, size);
}
