#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "app/browser_app.h"
#include "platform/platform.h"
#include "resources/browser_resources.h"
#include "tests/app/window_test.h"

namespace vek::test {

namespace {

std::unique_ptr<Platform> gPlatform;

// The program's resources and, beside them, templates that only tests use.
MemoryResources& resourceTable() {
  static MemoryResources table = [] {
    MemoryResources t;
    registerBrowserResources(t);
    return t;
  }();
  return table;
}

}  // namespace

Platform& platform() {
  return *gPlatform;
}

void addTemplate(uint16_t id, std::string_view text) {
  resourceTable().add(resource_type::kDialog, id, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace vek::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The tests never need a display, also when run by hand or listed by the test discovery.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vek::test::gPlatform = std::make_unique<vek::Platform>(argc, argv, vek::test::resourceTable());
  vek::test::platform().registerWindowClass(vek::BrowserApp::kWindowClass,
                                            vek::BrowserApp::kIconGroup);
  int result = RUN_ALL_TESTS();
  vek::test::gPlatform.reset();
  return result;
}
