#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/browser_app.h"
#include "platform/platform.h"
#include "resources/browser_resources.h"
#include "tests/app/window_test.h"

namespace vek::test {

namespace {

std::unique_ptr<Platform> gPlatform;

}  // namespace

Platform& platform() {
  return *gPlatform;
}

}  // namespace vek::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The tests never need a display, also when run by hand or listed by the test discovery.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vek::test::gPlatform = std::make_unique<vek::Platform>(argc, argv, vek::browserResources());
  vek::test::platform().registerWindowClass(vek::BrowserApp::kWindowClass,
                                            vek::BrowserApp::kIconGroup);
  int result = RUN_ALL_TESTS();
  vek::test::gPlatform.reset();
  return result;
}
