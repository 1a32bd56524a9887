#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "resources/browser_resources.h"
#include "tests/platform/test_support.h"

namespace vek::test {

namespace {

std::unique_ptr<Platform> gPlatform;

}  // namespace

MemoryResources& resources() {
  static MemoryResources table = [] {
    MemoryResources t;
    registerBrowserResources(t);
    return t;
  }();
  return table;
}

Platform& platform() {
  return *gPlatform;
}

void addTemplate(uint16_t id, const std::string& text) {
  resources().add(resource_type::kDialog, id, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace vek::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The tests never need a display, also when run by hand or listed by the test discovery.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vek::test::gPlatform = std::make_unique<vek::Platform>(argc, argv, vek::test::resources());
  vek::test::platform().registerWindowClass("RIZIVIVOD", 2);
  int result = RUN_ALL_TESTS();
  vek::test::gPlatform.reset();
  return result;
}
