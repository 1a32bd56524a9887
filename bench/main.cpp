// vek-bench: every scenario of the engine and the browser side by side with SQLite and with the
// physical floor, in one process on the same data. Google Benchmark runs each one with
// repetitions; the table of medians and the goal lines come last.
//
// Google Benchmark's flags work as usual (--benchmark_filter=sort/ to run one scenario), and
// --scale=1000000 adds the directories of that many products to the scale scenarios (make bench
// SCALE=1000000).
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/browser_app.h"
#include "bench/report.h"
#include "bench/scale.h"
#include "bench/scenarios.h"
#include "platform/platform.h"
#include "resources/browser_resources.h"

int main(int argc, char** argv) {
  // A process that measures another, before anything of this one takes memory.
  if (argc > 1 && std::string_view(argv[1]) == "--measure") {
    return vek::bench::measureChild(argc - 2, argv + 2);
  }
  // The window scenario runs the real toolkit without a screen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vek::bench::Scale child;
  std::string_view layout;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    vek::bench::fromChildArgument(arg, child);
    if (arg.starts_with("--layout=")) layout = arg.substr(9);
  }
  int toolkitArgc = 1;
  vek::Platform platform(toolkitArgc, argv, vek::browserResources());
  platform.registerWindowClass(vek::BrowserApp::kWindowClass, vek::BrowserApp::kIconGroup);
  if (child.products > 0) return vek::bench::runScaleChild(platform, child, layout);
  if (!vek::bench::takeScaleArguments(argc, argv)) return 2;

  vek::bench::registerStorageScenarios();
  vek::bench::registerViewScenarios();
  vek::bench::registerNarrowingScenarios(&platform);
  vek::bench::registerScaleScenarios(&platform);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vek::bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  vek::bench::printReport(std::cout);
  return 0;
}
