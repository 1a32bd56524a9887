#include "app/directory.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "engine/core/collation.h"
#include "engine/core/error.h"
#include "engine/core/property.h"
#include "engine/io/file_error.h"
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

// A datafile loaded into a storage that lives as long as the window: an in-memory one, or one
// opened read-only on a file of the user's.
class StorageDirectory : public Directory {
 public:
  StorageDirectory() = default;
  StorageDirectory(const std::string& path, std::string title)
      : storage(path, false), title_(std::move(title)) {}
  View topView(std::string_view name) override { return storage.viewRef(name).asView(); }
  std::string title() const override { return title_; }

  Storage storage;

 private:
  std::string title_;
};

// The views and properties the browser reads, with their types.
struct Needed {
  const char* view;
  const char* property;
  char type;
};

constexpr Needed kNeeded[] = {
    {"authors", "id", 'I'},        {"authors", "author", 'S'},    {"authors", "company", 'S'},
    {"authors", "website", 'S'},   {"authors", "address_1", 'S'}, {"authors", "address_2", 'S'},
    {"authors", "city_zip", 'S'},  {"authors", "country", 'S'},   {"authors", "phone", 'S'},
    {"authors", "fax", 'S'},       {"products", "id", 'I'},       {"products", "seq", 'I'},
    {"products", "product", 'S'},  {"products", "url", 'S'},      {"products", "one_liner", 'S'},
    {"products", "keywords", 'S'}, {"products", "graphic", 'S'},  {"products", "machines", 'I'},
};

const char* typeName(char type) {
  return type == 'I' ? "integer" : "text";
}

bool hasView(const Storage& storage, std::string_view name) {
  for (int16_t i = 0; i < storage.viewCount(); ++i) {
    if (equalNoCase(storage.viewName(i), name)) return true;
  }
  return false;
}

// What the browser would miss in the storage, as "authors.fax (text), ..."; empty when nothing.
std::string missingParts(const Storage& storage) {
  std::string missing;
  auto add = [&missing](const std::string& what) {
    if (!missing.empty()) missing += ", ";
    missing += what;
  };
  for (const char* view : {"authors", "products"}) {
    if (!hasView(storage, view)) add(std::string("the view ") + view);
  }
  for (const Needed& n : kNeeded) {
    if (!hasView(storage, n.view)) continue;
    View view = storage.viewRef(n.view).asView();
    if (view.columnOf(Property(n.type, n.property)) < 0) {
      add(std::string(n.view) + "." + n.property + " (" + typeName(n.type) + ")");
    }
  }
  return missing;
}

std::string describe(const FileError& e) {
  std::string text = FileError::causeText(e.cause());
  if (e.systemError() > 0) text += std::string(" (") + std::strerror(e.systemError()) + ")";
  return text;
}

}  // namespace

std::unique_ptr<Directory> loadEmbeddedDatafile(ResourceProvider& resources,
                                                uint16_t firstResourceId) {
  auto directory = std::make_unique<StorageDirectory>();
  {
    // A datafile that cannot be read in full is not reported: the window shows what was read.
    ResourceStream stream(resources, firstResourceId, ResourceStream::kAllCores);
    directory->storage.loadFrom(stream);
  }
  return directory;
}

std::unique_ptr<Directory> openDatafile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Directory> {
    *error = path + ": " + why;
    return nullptr;
  };
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return fail("is a folder, not a datafile");
  std::string title = std::filesystem::path(path).filename().string();
  try {
    auto directory = std::make_unique<StorageDirectory>(path, title);
    const Storage& file = directory->storage;
    if (!file.loadError().empty()) return fail("not a VEK datafile: " + file.loadError());
    std::string missing = missingParts(file);
    if (!missing.empty()) return fail("not a VEK directory: it lacks " + missing);
    // Every column is read now, once (the random-access layout would read each only when first
    // shown), so that a damaged file is refused here, not while browsing.
    directory->storage.readIntoMemory();
    return directory;
  } catch (const FileError& e) {
    if (e.cause() == FileError::endOfFile || e.cause() == FileError::badSeek) {
      return fail("not a VEK datafile: it is cut short or damaged (" + describe(e) + ")");
    }
    return fail("cannot read: " + describe(e));
  } catch (const EngineError& e) {
    return fail(std::string("not a VEK datafile: ") + e.what());
  } catch (const std::bad_alloc&) {
    return fail("not a VEK datafile: it asks for more memory than there is");
  }
}

}  // namespace vek
