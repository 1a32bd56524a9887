#include "app/directory.h"

#include <filesystem>
#include <fstream>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "app/prebuilt_index.h"
#include "app/unicode_folding.h"
#include "app/word_index.h"
#include "common/directory_columns.h"
#include "datafile/open_datafile.h"
#include "engine/core/collation.h"
#include "engine/core/cores.h"
#include "engine/core/property.h"
#include "engine/core/quoted_text.h"
#include "engine/core/worker_pool.h"
#include "engine/io/file_error.h"
#include "engine/io/resource_stream.h"
#include "engine/store/datafile_format.h"
#include "engine/store/store.h"

namespace vek {

MemoryDirectory::MemoryDirectory(const View& authors, const View& products, Charset charset)
    : charset_(charset) {
  root_[ViewProperty(kAuthorsView)].setView(authors);
  root_[ViewProperty(kProductsView)].setView(products);
}

View MemoryDirectory::topView(std::string_view name) {
  return root_[ViewProperty(name)].asView();
}

std::unique_ptr<WordIndex> Directory::takeIndex(std::string_view) {
  return nullptr;
}

namespace {

// The name of the character set in the first row of the view "directory"; empty without one.
std::string charsetNameIn(const View& view) {
  if (view.rowCount() < 1) return {};
  return view[0][StringProperty(kCharsetProperty)].asString();
}

// A datafile loaded into a storage that lives as long as the window: an in-memory one, or one
// opened read-only on a file of the user's. As the observer of its own load, it starts the early
// indexes that have no image; until their threads are joined (by takeIndex, topView, a dropped
// load or the destructor) nothing else touches the views they read. The images are read on a
// thread that touches neither views nor properties, only the resources' bytes locked for it.
class StorageDirectory : public Directory, public LoadObserver {
 public:
  // busyThreads: the threads the load keeps at work, which the early indexes leave their cores.
  explicit StorageDirectory(std::vector<EarlyIndex> early = {}, unsigned busyThreads = 1)
      : owned_(std::make_unique<Storage>()), busyThreads_(busyThreads) {
    early_.resize(early.size());
    for (size_t k = 0; k < early.size(); ++k) early_[k].request = std::move(early[k]);
  }
  StorageDirectory(std::unique_ptr<Storage> file, std::string title)
      : owned_(std::move(file)), title_(std::move(title)) {}
  ~StorageDirectory() override {
    joinEarly();
    finishPrebuilt();
  }

  View topView(std::string_view name) override {
    joinEarly();
    return storage.viewRef(name).asView();
  }
  std::string title() const override { return title_; }
  Charset charset() const override { return charset_; }
  std::unique_ptr<WordIndex> takeIndex(std::string_view view) override {
    for (Early& e : early_) {
      if (!equalNoCase(e.request.view, view)) continue;
      if (e.builder.joinable()) e.builder.join();
      if (e.prebuilt) {
        finishPrebuilt();
        // Null when the image is none of this datafile's: the caller builds the index.
        return e.image != nullptr
                   ? e.image->take(fingerprint_, e.view, e.request.searchProps, charset_)
                   : nullptr;
      }
      // Folded by a character set the directory named only after the index was begun (its view
      // came later): the caller builds it again by the right one.
      if (e.index && &e.index->folding() != &textFoldingOf(charset_)) e.index.reset();
      return std::move(e.index);
    }
    return nullptr;
  }

  void viewLoaded(int16_t index) override {
    const std::string name = storage.viewName(index);
    // A datafile built for UTF-8 holds the view that says so first, so that the indexes begun
    // after it fold by it.
    if (equalNoCase(name, kCharsetView)) {
      charset_ = charsetNamed(charsetNameIn(storage.viewAt(index))).value_or(Charset::windows1252);
    }
    for (Early& e : early_) {
      if (e.started || !equalNoCase(e.request.view, name)) continue;
      e.started = true;
      // Held by the entry, not by the thread's function (whose copy would go on this thread while
      // the thread counts references to the view): until the join only the thread counts them.
      e.view = storage.viewAt(index);
      if (e.prebuilt || !e.request.buildAsRead) continue;
      const unsigned cores = usableCores();
      const unsigned parts =
          WordIndex::partsWorth(e.view.rowCount(), cores > busyThreads_ ? cores - busyThreads_ : 1);
      try {
        const TextFolding* folding = &textFoldingOf(charset_);
        e.builder = std::thread([&e, parts, folding] {
          try {
            e.index = std::make_unique<WordIndex>(e.view, e.request.searchProps, parts, *folding);
            e.index->wait();
          } catch (...) {
            // Built again by the caller, which then meets the failure itself.
            e.index.reset();
          }
        });
      } catch (const std::system_error&) {
        // No thread to be had: the caller builds the index.
      }
    }
  }
  void dropping() override {
    joinEarly();
    for (Early& e : early_) {
      e.index.reset();
      // What an image holds belongs to the views dropped.
      e.prebuilt = false;
      e.view = View();
    }
    charset_ = Charset::windows1252;
  }

  // Starts reading the prebuilt indexes that the resources hold for the early indexes, with the
  // fingerprint of the chunks from firstId, on a thread of their own, before the chunks load;
  // finishPrebuilt waits for it. An early index with an image is not built as its view is read.
  void readPrebuilt(ResourceProvider& resources, uint16_t firstId) {
    resources_ = &resources;
    std::vector<std::span<const uint8_t>> images;
    for (Early& e : early_) {
      images.push_back(
          lockResource(resources.find(resource_type::kRcData, prebuiltIndexName(e.request.view))));
    }
    if (locked_.empty()) return;
    std::vector<std::span<const uint8_t>> chunks;
    for (uint32_t id = firstId; id <= 0xFFFF; ++id) {
      std::span<const uint8_t> bytes =
          lockResource(resources.find(resource_type::kRcData, uint16_t(id)));
      if (bytes.data() == nullptr) break;
      chunks.push_back(bytes);
    }
    for (size_t k = 0; k < early_.size(); ++k) early_[k].prebuilt = images[k].data() != nullptr;
    try {
      imageReader_.start([this, images, chunks = std::move(chunks), firstId] {
        fingerprint_ = chunksFingerprint(chunks, firstId);
        for (size_t k = 0; k < early_.size(); ++k) {
          if (images[k].data() == nullptr) continue;
          try {
            early_[k].image = IndexImage::read(images[k].data(), images[k].size());
          } catch (const std::exception&) {
            // Built instead, by the caller.
          }
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the indexes are built.
      for (Early& e : early_) e.prebuilt = false;
      finishPrebuilt();
    }
  }

  // Waits for the prebuilt indexes' reader and gives the resources back.
  void finishPrebuilt() {
    imageReader_.wait();
    for (ResourceHandle handle : locked_) {
      resources_->unlock(handle);
      resources_->free(handle);
    }
    locked_.clear();
  }

 private:
  // The datafile: an empty one in memory to load into, or the user's, opened.
  std::unique_ptr<Storage> owned_;

 public:
  Storage& storage = *owned_;
  Charset charset_ = Charset::windows1252;

 private:
  struct Early {
    EarlyIndex request;
    bool started = false;
    View view;
    std::thread builder;
    std::unique_ptr<WordIndex> index;
    // With an image among the resources: read by imageReader_, taken instead of a build.
    bool prebuilt = false;
    std::unique_ptr<IndexImage> image;
  };

  // The bytes of a resource, locked until finishPrebuilt; none for a null handle or one that
  // cannot be had.
  std::span<const uint8_t> lockResource(ResourceHandle handle) {
    if (handle == nullptr) return {};
    if (!resources_->load(handle)) return {};
    uint32_t size = 0;
    const uint8_t* bytes = resources_->lock(handle, &size);
    if (bytes == nullptr) {
      resources_->free(handle);
      return {};
    }
    locked_.push_back(handle);
    return {bytes, size};
  }

  void joinEarly() {
    for (Early& e : early_) {
      if (e.builder.joinable()) e.builder.join();
    }
  }

  std::string title_;
  unsigned busyThreads_ = 1;
  // The prebuilt indexes' reader, the fingerprint it found, and the resources it reads.
  TaskGroup imageReader_;
  uint64_t fingerprint_ = 0;
  ResourceProvider* resources_ = nullptr;
  std::vector<ResourceHandle> locked_;
  // Never resized once a load has started: the threads refer to their entries.
  std::vector<Early> early_;
};

const char* typeName(char type) {
  return type == 'I' ? "integer" : "text";
}

bool hasView(const Storage& storage, std::string_view name) {
  for (int16_t i = 0; i < storage.viewCount(); ++i) {
    // Names are compared without regard to case, so a view stored as "Authors" is found too.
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
  for (DirectoryView view : kDirectoryViews) {
    const char* name = directoryViewName(view);
    if (!hasView(storage, name)) add(std::string("the view ") + name);
  }
  for (const DirectoryColumn& c : kDirectoryColumns) {
    const char* name = directoryViewName(c.view);
    if (!hasView(storage, name)) continue;
    View view = storage.viewRef(name).asView();
    if (view.columnOf(Property(c.type, c.name)) < 0) {
      add(std::string(name) + "." + c.name + " (" + typeName(c.type) + ")");
    }
  }
  return missing;
}

// The name of the character set the storage's view "directory" gives its texts: empty without
// that view (Windows-1252), and the name stored (perhaps of none the browser knows) with it.
std::string charsetNameOf(const Storage& storage) {
  if (!hasView(storage, kCharsetView)) return {};
  return charsetNameIn(storage.viewRef(kCharsetView).asView());
}

// Why the lists of the storage's directory cannot be shown, or empty when they can.
std::string tooManyRows(const Storage& storage) {
  const RowIndex products = storage.viewRef(kProductsView).asView().rowCount();
  const RowIndex authors = storage.viewRef(kAuthorsView).asView().rowCount();
  if (products <= kMaxListRows && authors <= kMaxListRows) return {};
  return "is too large to browse: it holds " + std::to_string(products) + " products and " +
         std::to_string(authors) + " authors, and a list shows at most " +
         std::to_string(kMaxListRows) + " rows";
}

// Why the directory of a sound datafile cannot be browsed, after the file's name; empty when it
// can.
std::string whyNotBrowsable(const Storage& file) {
  const std::string missing = missingParts(file);
  if (!missing.empty()) {
    return "is a datafile, but not a directory the browser can show: it lacks " + missing;
  }
  std::string large = tooManyRows(file);
  if (!large.empty()) return large;
  const std::string charset = charsetNameOf(file);
  if (!charset.empty() && !charsetNamed(charset)) {
    return "is a directory in the character set " + quoteText(charset) +
           ", which the browser does not read (it reads UTF-8 and Windows-1252)";
  }
  return {};
}

// Why a file that cannot be read is not shown, in the words of someone who did not write it.
std::string whyUnreadable(const FileError& e) {
  switch (e.cause()) {
    case FileError::fileNotFound:
      return "cannot be read: there is no such file";
    case FileError::accessDenied:
      return "cannot be read: you may not read it";
    default:
      return "cannot be read (" + describeFileError(e) + ")";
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

// Why the datafile at path that failed so is not shown, after its name.
std::string whyNotShown(const std::string& path, const DatafileFailure& failure) {
  const std::string why = failure.what();
  switch (failure.kind()) {
    case DatafileFailure::notAFile:
      return "is " + why + ", not a datafile";
    case DatafileFailure::missing:
      return "cannot be read: there is no such file";
    case DatafileFailure::unreadable:
      return whyUnreadable(*failure.fileError());
    case DatafileFailure::cutShort:
      return "is a datafile cut short or damaged, which the browser cannot show (" + why + ")";
    case DatafileFailure::damaged:
      break;
    case DatafileFailure::outOfMemory:
      return "cannot be shown: it asks for more memory than there is";
  }
  const std::string notOne = notADatafile(path);
  if (!notOne.empty()) return notOne;
  return "is a damaged datafile, which the browser cannot show (" + why + ")";
}

}  // namespace

std::unique_ptr<Directory> loadEmbeddedDatafile(ResourceProvider& resources,
                                                uint16_t firstResourceId,
                                                std::vector<EarlyIndex> early) {
  // The chunks' workers and the thread that reads them.
  const unsigned busy = ResourceStream::workersForAllCores() + 1;
  auto directory = std::make_unique<StorageDirectory>(std::move(early), busy);
  {
    // A datafile that cannot be read in full is not reported: the window shows what was read.
    directory->readPrebuilt(resources, firstResourceId);
    ResourceStream stream(resources, firstResourceId, ResourceStream::kAllCores);
    directory->storage.loadFrom(stream, directory.get());
  }
  // Nothing of the directory reads the resources after this.
  directory->finishPrebuilt();
  // Its character set was taken as the view naming it was read (viewLoaded).
  return directory;
}

std::unique_ptr<Directory> openDatafile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Directory> {
    *error = path + " " + why;
    return nullptr;
  };
  try {
    std::unique_ptr<StorageDirectory> directory;
    std::string refusal;
    asDatafileFailures([&] {
      directory =
          std::make_unique<StorageDirectory>(openStorage(path, DatafileAccess::readOnly),
                                             std::filesystem::path(path).filename().string());
      refusal = whyNotBrowsable(directory->storage);
      if (!refusal.empty()) return;
      // Every column is read now, once (the random-access layout would read each only when first
      // shown), so that a damaged file is refused here, not while browsing.
      directory->storage.readIntoMemory();
      directory->charset_ =
          charsetNamed(charsetNameOf(directory->storage)).value_or(Charset::windows1252);
    });
    if (!refusal.empty()) return fail(refusal);
    return directory;
  } catch (const DatafileFailure& f) {
    return fail(whyNotShown(path, f));
  }
}

}  // namespace vek
