#include "app/directory.h"

#include "engine/core/property.h"

namespace vek {

MemoryDirectory::MemoryDirectory(const View& authors, const View& products) {
  root_[ViewProperty("authors")].setView(authors);
  root_[ViewProperty("products")].setView(products);
}

View MemoryDirectory::topView(std::string_view name) {
  return root_[ViewProperty(name)].asView();
}

namespace {

// The embedded datafile's storage. Until the engine's storage can load a datafile, the embedded
// directory holds no views: the window opens with two empty lists and counts of 0.
class EmbeddedDirectory : public Directory {
 public:
  View topView(std::string_view) override { return View(); }
};

}  // namespace

std::unique_ptr<Directory> LoadEmbeddedDatafile(ResourceProvider&, uint16_t) {
  return std::make_unique<EmbeddedDirectory>();
}

}  // namespace vek
