#include "app/directory.h"

#include "engine/core/property.h"
#include "engine/io/resource_stream.h"
#include "engine/store/store.h"

namespace vek {

MemoryDirectory::MemoryDirectory(const View& authors, const View& products) {
  root_[ViewProperty("authors")].setView(authors);
  root_[ViewProperty("products")].setView(products);
}

View MemoryDirectory::topView(std::string_view name) {
  return root_[ViewProperty(name)].asView();
}

namespace {

// The embedded datafile, loaded once into an in-memory storage that lives as long as the window.
class EmbeddedDirectory : public Directory {
 public:
  View topView(std::string_view name) override { return storage.viewRef(name).asView(); }

  Storage storage;
};

}  // namespace

std::unique_ptr<Directory> LoadEmbeddedDatafile(ResourceProvider& resources,
                                                uint16_t firstResourceId) {
  auto directory = std::make_unique<EmbeddedDirectory>();
  {
    // A datafile that cannot be read in full is not reported: the window shows what was read.
    ResourceStream stream(resources, firstResourceId);
    directory->storage.loadFrom(stream);
  }
  return directory;
}

}  // namespace vek
