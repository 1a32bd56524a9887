// libFuzzer entry point; the check itself is in fuzz/checks/resource_chunks_check.h.
#include "fuzz/checks/fuzz_input.h"
#include "fuzz/checks/resource_chunks_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vek::fuzz::runCheck(vek::fuzz::checkResourceChunks, data, size);
}
