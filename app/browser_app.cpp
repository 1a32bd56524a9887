#include "app/browser_app.h"

#include "app/main_window.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/resource_stream.h"
#include "platform/platform.h"
#include "resources/browser_resources.h"

namespace vek {

int BrowserApp::run(int& argc, char** argv) {
  Platform platform(argc, argv, browserResources());
  initInstance(platform);
  return 0;
}

bool BrowserApp::initInstance(Platform& platform, std::unique_ptr<Directory> directory) {
  setUnscrambleRoutine(DescrambleSpan);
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
