/*
 * Takes the program from its arguments to an exit status. Help, version and usage errors are
 * settled first, then a named datafile is opened and the display is checked, and only after that
 * is the platform object built. An opened directory moves by unique_ptr through browse and
 * initInstance into the main window; a null pointer stands for the embedded directory all the way
 * down.
 */
#include "app/browser_app.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_window.h"
#include "engine/core/worker_pool.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/resource_stream.h"
#include "platform/platform.h"
#include "resources/browser_resources.h"

namespace vek {

int BrowserApp::run(int& argc, char** argv) {
  // Adding argc > 0 skips the program's name, and adds nothing when argc is 0, so the range cannot
  // start past its end.
  CommandLine line = parseCommandLine(std::vector<std::string>(argv + (argc > 0), argv + argc));
  switch (line.action) {
    case CommandLine::Action::help:
      std::fputs(helpText().c_str(), stdout);
      return kExitSuccess;
    case CommandLine::Action::version:
      std::fputs(versionText().c_str(), stdout);
      return kExitSuccess;
    case CommandLine::Action::usageError:
      std::fprintf(stderr, "vek: %s\nTry 'vek --help'.\n", line.error.c_str());
      return kExitUsage;
    case CommandLine::Action::browse:
      break;
  }
  // The threads that read the directory start now, while the toolkit starts, not when the first
  // chunk waits for them.
  WorkerPool::instance().reserve(ResourceStream::workersForAllCores() + 1);
  std::unique_ptr<Directory> directory;
  if (!line.datafile.empty()) {
    std::string error;
    directory = openDatafile(line.datafile, &error);
    if (directory == nullptr) {
      std::fprintf(stderr, "vek: %s\n", error.c_str());
      return kExitFailure;
    }
  }
  std::string noDisplay = Platform::displayProblem();
  if (!noDisplay.empty()) {
    std::fprintf(stderr, "vek: cannot open a window: %s\n", noDisplay.c_str());
    return kExitFailure;
  }
  // The toolkit takes the program's name and its own options; every other argument was
  // answered above.
  std::vector<char*> toolkitArgv = {argv[0]};
  // These pointers lead into the strings of line.toolkitArgs, so line must stay alive and
  // unchanged for as long as the platform may read them.
  for (std::string& arg : line.toolkitArgs) toolkitArgv.push_back(arg.data());
  // The array ends in a null pointer as argv does, and the count leaves it out: two toolkit
  // arguments make four entries and a toolkitArgc of 3.
  toolkitArgv.push_back(nullptr);
  int toolkitArgc = static_cast<int>(toolkitArgv.size()) - 1;
  Platform platform(toolkitArgc, toolkitArgv.data(), browserResources());
  return browse(platform, std::move(directory), line.datafile);
}

int BrowserApp::browse(Platform& platform, std::unique_ptr<Directory> directory,
                       const std::string& source) {
  try {
    initInstance(platform, std::move(directory));
  } catch (const std::bad_alloc&) {
    const std::string what = source.empty() ? "the directory" : source;
    std::fprintf(stderr, "vek: %s: not enough memory to show its lists\n", what.c_str());
    return kExitFailure;
  }
  // The false that initInstance returns only says that the program ends, so it is not taken as a
  // failure.
  return kExitSuccess;
}

bool BrowserApp::initInstance(Platform& platform, std::unique_ptr<Directory> directory) {
  setUnscrambleRoutine(descrambleSpan);
  if (!platform.isWindowClassRegistered(kWindowClass)) {
    platform.registerWindowClass(kWindowClass, kIconGroup);
  }
  auto window = directory != nullptr ? std::make_unique<MainWindow>(platform, std::move(directory))
                                     : std::make_unique<MainWindow>(platform);
  window->runModal();
  window.reset();
  return false;
}

}  // namespace vek
