/*
 * Fills the table of embedded resources inside a static's initializer, so registration runs once.
 */
#include "resources/browser_resources.h"

namespace vek {

ResourceProvider& browserResources() {
  static MemoryResources table = [] {
    MemoryResources t;
    registerBrowserResources(t);
    return t;
  }();
  return table;
}

}  // namespace vek
