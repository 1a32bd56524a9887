// A storage to start from for the robustness checks: a slice of the sample directory, imported
// with the datafile tool's TSV reader. The other storages they start from are the test-support
// library's (tests/support/storages.h).
#pragma once

#include <filesystem>

#include "engine/store/store.h"

namespace vek::fuzz {

// The first authors and products of the sample directory, in its own structure.
void buildSampleDirectory(Storage& storage, const std::filesystem::path& sourceDir, int authors,
                          int products);

}  // namespace vek::fuzz
