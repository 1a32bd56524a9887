#include "app/directory.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>
#include <vector>

#include "engine/core/collation.h"
#include "engine/core/error.h"
#include "engine/core/property.h"
#include "engine/core/quoted_text.h"
#include "engine/io/file_error.h"
#include "engine/io/memory_file.h"
#include "engine/io/posix_file.h"
#include "engine/io/resource_stream.h"
#include "engine/store/datafile_format.h"
#include "engine/store/store.h"

namespace vek {

MemoryDirectory::MemoryDirectory(const View& authors, const View& products, Charset charset)
    : charset_(charset) {
  root_[ViewProperty("authors")].setView(authors);
  root_[ViewProperty("products")].setView(products);
}

View MemoryDirectory::topView(std::string_view name) {
  return root_[ViewProperty(name)].asView();
}

namespace {

// A datafile loaded into an in-memory storage that lives as long as the window.
class StorageDirectory : public Directory {
 public:
  explicit StorageDirectory(std::string title = {}) : title_(std::move(title)) {}
  View topView(std::string_view name) override { return storage.viewRef(name).asView(); }
  std::string title() const override { return title_; }
  Charset charset() const override { return charset_; }

  Storage storage;
  Charset charset_ = Charset::windows1252;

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

// The name of the character set the storage's view "directory" gives its texts: empty without
// that view (Windows-1252), and the name stored (perhaps of none the browser knows) with it.
std::string charsetNameOf(const Storage& storage) {
  if (!hasView(storage, kCharsetView)) return {};
  View view = storage.viewRef(kCharsetView).asView();
  if (view.rowCount() < 1) return {};
  return view[0][StringProperty(kCharsetProperty)].asString();
}

// Why the lists of the storage's directory cannot be shown, or empty when they can.
std::string tooManyRows(const Storage& storage) {
  const RowIndex products = storage.viewRef("products").asView().rowCount();
  const RowIndex authors = storage.viewRef("authors").asView().rowCount();
  if (products <= kMaxListRows && authors <= kMaxListRows) return {};
  return "is too large to browse: it holds " + std::to_string(products) + " products and " +
         std::to_string(authors) + " authors, and a list shows at most " +
         std::to_string(kMaxListRows) + " rows";
}

std::string describe(const FileError& e) {
  if (e.cause() == FileError::sharingViolation) return lockConflictText(e.fileName());
  std::string text = FileError::causeText(e.cause());
  if (e.systemError() > 0) text += std::string(" (") + std::strerror(e.systemError()) + ")";
  return text;
}

// Why a file that cannot be read is not shown, in the words of someone who did not write it.
std::string whyUnreadable(const FileError& e) {
  switch (e.cause()) {
    case FileError::fileNotFound:
      return "cannot be read: there is no such file";
    case FileError::accessDenied:
      return "cannot be read: you may not read it";
    default:
      return "cannot be read (" + describe(e) + ")";
  }
}

std::string hexBytes(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

// How a file that does not even start as a datafile is told: by its length or its first bytes;
// empty when it starts as one.
std::string notADatafile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[datafile::kHeaderSize] = {};
  in.read(head, sizeof head);
  auto got = static_cast<size_t>(in.gcount());
  if (!in && got == 0 && !in.eof()) return {};
  if (got == 0) return "is not a datafile: it is empty";
  if (got < datafile::kHeaderSize) {
    return "is not a datafile: it is " + std::to_string(got) + (got == 1 ? " byte" : " bytes") +
           " long (a datafile starts with a header of " + std::to_string(datafile::kHeaderSize) +
           ")";
  }
  datafile::Header header;
  if (datafile::decodeHeader(reinterpret_cast<const uint8_t*>(head), header)) return {};
  return "is not a datafile: it holds something else (it starts with the bytes " +
         hexBytes(std::string(head, 4)) + ", where a datafile starts with 4A 4C or 4C 4A)";
}

}  // namespace

std::unique_ptr<Directory> loadEmbeddedDatafile(ResourceProvider& resources,
                                                uint16_t firstResourceId) {
  auto directory = std::make_unique<StorageDirectory>();
  {
    // A datafile that cannot be read in full is not reported: the window shows what was read.
    ResourceStream stream(resources, firstResourceId);
    directory->storage.loadFrom(stream);
  }
  directory->charset_ =
      charsetNamed(charsetNameOf(directory->storage)).value_or(Charset::windows1252);
  return directory;
}

std::unique_ptr<Directory> openDatafile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Directory> {
    *error = path + " " + why;
    return nullptr;
  };
  const std::string damaged = "is a damaged datafile, which the browser cannot show";
  if (const char* kind = nonRegularKind(path))
    return fail(std::string("is ") + kind + ", not a datafile");
  std::string title = std::filesystem::path(path).filename().string();
  try {
    Storage file(path, false);
    if (!file.loadError().empty()) {
      std::string notOne = notADatafile(path);
      return fail(!notOne.empty() ? notOne : damaged + " (" + file.loadError() + ")");
    }
    std::string missing = missingParts(file);
    if (!missing.empty()) {
      return fail("is a datafile, but not a directory the browser can show: it lacks " + missing);
    }
    std::string large = tooManyRows(file);
    if (!large.empty()) return fail(large);
    const std::string charset = charsetNameOf(file);
    if (!charset.empty() && !charsetNamed(charset)) {
      return fail("is a directory in the character set " + quoteText(charset) +
                  ", which the browser does not read (it reads UTF-8 and Windows-1252)");
    }
    // Writing the whole storage out reads every value now (the random-access layout would read
    // its columns only when first shown), so a damaged file is refused here, not while browsing.
    MemoryFile copy;
    file.commitToStream(copy);
    copy.seek(0);
    auto directory = std::make_unique<StorageDirectory>(title);
    if (!directory->storage.loadFrom(copy)) {
      return fail(damaged + " (" + directory->storage.loadError() + ")");
    }
    directory->charset_ = charsetNamed(charset).value_or(Charset::windows1252);
    return directory;
  } catch (const FileError& e) {
    if (e.cause() == FileError::endOfFile || e.cause() == FileError::badSeek) {
      return fail("is a datafile cut short or damaged, which the browser cannot show (" +
                  describe(e) + ")");
    }
    return fail(whyUnreadable(e));
  } catch (const EngineError& e) {
    return fail(damaged + " (" + e.what() + ")");
  } catch (const std::bad_alloc&) {
    return fail("cannot be shown: it asks for more memory than there is");
  }
}

}  // namespace vek
