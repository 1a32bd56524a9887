// Each file of scenarios registers its benchmarks with Google Benchmark. Names are
// "SCENARIO/SIDE", SIDE being ours, sqlite, fts5 or floor; the report pairs them up.
#pragma once

namespace vek {
class Platform;
}

namespace vek::bench {

void registerStorageScenarios();
void registerViewScenarios();
// The window scenario needs the one Platform of the process.
void registerNarrowingScenarios(Platform* platform);

}  // namespace vek::bench
