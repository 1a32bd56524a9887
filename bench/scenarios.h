// Each file of scenarios registers its benchmarks with Google Benchmark. Names are
// "SCENARIO/SIDE", SIDE being ours, sqlite, fts5 or floor; the report pairs them up.
#pragma once

#include <string_view>

#include "bench/scale.h"

namespace vek {
class Platform;
}

namespace vek::bench {

void registerStorageScenarios();
void registerViewScenarios();
// The window scenario needs the one Platform of the process.
void registerNarrowingScenarios(Platform* platform);
// The start-up of the sample directory and every scenario of each of scales() (those that the
// texts' charset changes for UTF-8).
void registerScaleScenarios(Platform* platform);
// The process vek-bench starts to measure the peak memory of the browser on a scale directory:
// it opens the window on the built-in chunks (layout empty) or, as vek FILE does, on the datafile
// in the layout named (sequential or random), types the keystroke script and prints
// "peak BYTES".
int runScaleChild(Platform& platform, const Scale& scale, std::string_view layout);

}  // namespace vek::bench
