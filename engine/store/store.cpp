#include "engine/store/store.h"

#include <algorithm>

#include "engine/core/error.h"
#include "engine/core/property.h"
#include "engine/core/table.h"
#include "engine/io/file.h"
#include "engine/io/file_io.h"
#include "engine/store/datafile_format.h"
#include "engine/store/field.h"
#include "engine/store/free_space_map.h"
#include "engine/store/load_walk.h"
#include "engine/store/serializer.h"
#include "engine/store/table_node.h"

namespace vek {

StoreCore::StoreCore(FileIo& file, TableNode* root)
    : file_(file), freeSpace_(std::make_unique<FreeSpaceMap>()), root_(root) {
  if (root_ == nullptr) {
    ownedRoot_ = std::make_unique<TableNode>(&file_, this);
    root_ = ownedRoot_.get();
    root_->setRootStructure("");
  }
}

StoreCore::~StoreCore() = default;

bool StoreCore::load(File* stream, LoadObserver* observer) {
  loadError_.clear();
  const bool fromFile = stream == nullptr;
  observer_ = observer;
  struct ObserverScope {
    LoadObserver*& observer;
    ~ObserverScope() { observer = nullptr; }
  } observerScope{observer_};
  try {
    if (fromFile) file_.seek(0);
    Serializer serializer(file_, *freeSpace_, stream, false);
    SerializerScope scope(*this, serializer);

    uint8_t bytes[datafile::kHeaderSize];
    datafile::Header header;
    if (!serializer.readBytes(datafile::kHeaderSize, bytes)) {
      return loadFailed("fewer than 8 bytes: not a datafile", fromFile);
    }
    if (!datafile::decodeHeader(bytes, header)) {
      return loadFailed("no byte-order mark (4A 4C or 4C 4A) at the start: not a datafile",
                        fromFile);
    }
    uint64_t fileLength = 0;
    if (header.structurePosition != 0) {
      if (!fromFile) {
        // Refused before anything changes, the byte-order flag included: the tables in memory
        // may still depend on it.
        loadError_ = "the stream holds a random-access datafile, which only a file can deliver";
        return false;
      }
      scope.randomAccess(serializer);
      fileLength = file_.file()->length();
      if (header.structurePosition < datafile::kHeaderSize ||
          header.structurePosition >= fileLength) {
        return loadFailed(
            "the header places the structure area at byte " +
                std::to_string(header.structurePosition) +
                (header.structurePosition < datafile::kHeaderSize
                     ? ", inside the header"
                     : ", past the end of the file (" + std::to_string(fileLength) + " bytes)"),
            fromFile);
      }
    }
    file_.setByteOrderFlag(header.byteOrderFlag);

    std::string text = serializer.readDescription(header.structurePosition);
    if (serializer.failed()) return loadFailed(serializer.failure(), fromFile);
    root_->setRootStructure(text);
    std::string unsound = LoadWalk::checkStructure(*root_->field());
    if (!unsound.empty()) return loadFailed(unsound, fromFile);

    // Views in the other byte order are told of once they are converted (Storage::loadFrom).
    LoadWalk walk(serializer, fileLength, header.byteOrderFlag == 0 ? observer : nullptr);
    if (!walk.run(*root_)) return loadFailed(walk.failure(), fromFile);

    if (serializer.isSequential()) {
      // The whole structure area, column bytes included, is in use: a random-access commit into
      // this file must write after it, leaving the state on disk intact until the header changes.
      uint64_t end = std::min<uint64_t>(serializer.offset(), FreeSpaceMap::kOpenEnd);
      if (end > datafile::kHeaderSize) {
        serializer.markUsed(datafile::kHeaderSize, uint32_t(end - datafile::kHeaderSize));
      }
    } else {
      serializer.closeSegment();
    }
    if (serializer.failed()) return loadFailed(serializer.failure(), fromFile);
    if (fromFile) freeSpace_ = serializer.takeNewMap();
    return true;
  } catch (const EngineError& error) {
    // A refusal of the engine's own, met while building the tables: the data is not sound.
    return loadFailed(error.what(), fromFile);
  } catch (const std::exception& error) {
    loadFailedByException(error.what(), fromFile);
    throw;
  }
}

bool StoreCore::loadFailed(std::string reason, bool fromFile) {
  loadError_ = std::move(reason);
  if (observer_ != nullptr) observer_->dropping();
  root_->setRootStructure("");
  // No table is left that depends on the order of the data that was refused.
  file_.setByteOrderFlag(0);
  if (fromFile) protectFile();
  return false;
}

void StoreCore::loadFailedByException(const char* what, bool fromFile) {
  loadError_ = what;
  if (observer_ != nullptr) observer_->dropping();
  root_->setRootStructure("");
  file_.setByteOrderFlag(0);
  if (!fromFile || file_.file() == nullptr) return;
  try {
    protectFile();
  } catch (const std::exception&) {
    // The first error is the one reported; the map stays as it was.
  }
}

void StoreCore::protectFile() {
  auto map = std::make_unique<FreeSpaceMap>();
  uint32_t length = file_.file()->length();
  if (length > datafile::kHeaderSize) {
    map->markUsed(datafile::kHeaderSize, length - datafile::kHeaderSize);
  }
  freeSpace_ = std::move(map);
}

Storage::Storage(File* file) : file_(std::make_unique<FileIo>(file)) {
  core_ = std::make_unique<StoreCore>(*file_);
  if (file != nullptr) core_->load(nullptr);
}

Storage::Storage(const std::string& name, bool writable) : file_(std::make_unique<FileIo>()) {
  file_->open(name, writable);
  core_ = std::make_unique<StoreCore>(*file_);
  core_->load(nullptr);
}

Storage::~Storage() = default;

bool Storage::loadFrom(File& stream, LoadObserver* observer) {
  if (!core_->load(&stream, observer)) return false;
  if (file_->byteOrderFlag() != 0) {
    // Every top-level view's handler converts its nested tables.
    core_->root().fixByteOrder();
    file_->setByteOrderFlag(0);
    if (observer != nullptr) {
      for (int16_t i = 0; i < viewCount(); ++i) observer->viewLoaded(i);
    }
  }
  return true;
}

void Storage::readIntoMemory() {
  LoadWalk::readDeferred(core_->root());
  if (file_->byteOrderFlag() != 0) {
    core_->root().fixByteOrder();
    file_->setByteOrderFlag(0);
  }
  file_->close();
}

const std::string& Storage::loadError() const {
  return core_->loadError();
}

bool Storage::commit() {
  return core_->commit(nullptr);
}

bool Storage::commitToStream(File& stream) {
  return core_->commitToStream(stream);
}

RowHandle Storage::rootRow() const {
  return RowHandle(core_->root().rowSet(), 0);
}

ValueRef Storage::viewRef(std::string_view name) const {
  // The declaration's reference is dropped on return; a view of that name in the root holds one
  // of its own.
  ViewProperty prop(name);
  return ValueRef(rootRow(), prop.id());
}

int16_t Storage::viewCount() const {
  return int16_t(core_->root().field()->columnCount() - 1);
}

std::string Storage::viewName(int16_t index) const {
  return core_->root().field()->columnAt(index + 1)->bareName();
}

View Storage::viewAt(int16_t index) const {
  ValueBuffer value;
  core_->root().rowSet()->getColumnValue(0, int16_t(index + 1), value);
  return View(rowSetFromValue(value));
}

std::string Storage::description() const {
  return Field::storedText(core_->root().field()->describe());
}

}  // namespace vek
