// Storage: the root of one datafile, through which callers open the engine's data, reach its
// top-level views and write it back. StoreCore: its working part, the file, the free-space map of
// that file and the tree of stored tables (TableNodes) under the root node.
//
// Ownership: Storage owns its FileIo and its StoreCore; the StoreCore owns the root node it made
// (and through it every node, Column and the Field tree) and the free-space map. A StoreCore made
// on another one's root only borrows it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/view.h"

namespace vek {

class File;
class FileIo;
class FreeSpaceMap;
class Serializer;
class TableNode;

// Told of a load from a stream as it goes, so that the views it has read can be used (read on
// other threads) while the later ones are still being read.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // The top-level view viewAt(index) has every row and column, in this machine's byte order, and
  // nothing of the load touches it again unless the load fails. Called on the loading thread; the
  // views after it are not there yet and must not be asked for.
  virtual void viewLoaded(int16_t index) = 0;
  // The load failed and is about to drop what it read: whatever reads the views announced must
  // have stopped when this returns.
  virtual void dropping() = 0;
};

class StoreCore {
 public:
  // Works on file (not owned). Without a root it makes an empty one (the root of the empty
  // stored text) and owns it; with one, it borrows it.
  explicit StoreCore(FileIo& file, TableNode* root = nullptr);
  ~StoreCore();
  StoreCore(const StoreCore&) = delete;
  StoreCore& operator=(const StoreCore&) = delete;

  // Replaces the contents by the datafile the stream delivers (sequential layout only), or, without
  // a stream, by the datafile in the file from its start (either layout; the random-access layout
  // reads only the structure area now and every Column when first needed). False, with
  // loadError(), when the data is not a sound datafile: the storage is then empty, except that a
  // stream holding the random-access layout is refused before anything changes. File errors are
  // raised as FileError (and other failures, such as running out of memory, as they come), and
  // the storage is then empty too.
  //
  // A load from the file leaves the free-space map describing that file; after a failed one the
  // map keeps every byte the file holds, so that a later commit cannot overwrite what could not
  // be read. A load from a stream never changes the map: it describes the file, not the stream.
  //
  // observer, when given, hears of each top-level view as soon as it is read, or, for a datafile
  // in the other byte order, of none (loadFrom tells it once the views are converted).
  bool load(File* stream, LoadObserver* observer = nullptr);
  const std::string& loadError() const { return loadError_; }

  // Writes the contents to the stream in the sequential layout, or, without a stream, into the
  // file in the random-access layout (see commit.cpp for the guarantees). Returns whether any
  // Column was changed since it was last loaded or saved. False at once, writing nothing, when
  // there is no stream and no file. Refused with EngineError, before anything is written, when the
  // structure could not be loaded back (a description longer than a datafile holds, a top-level
  // field that is not a view); file failures are raised as FileError.
  bool commit(File* stream);
  // The sequential layout to a stream; the free-space map is not touched.
  bool commitToStream(File& stream) { return commit(&stream); }

  FileIo& file() const { return file_; }
  FreeSpaceMap& freeSpace() const { return *freeSpace_; }
  // The serializer of a load or commit in progress in the sequential layout; null otherwise (and
  // during a random-access load or commit).
  Serializer* serializer() const { return serializer_; }
  TableNode& root() const { return *root_; }

 private:
  // Points the serializer member at a serializer for as long as it works in the sequential
  // layout, and clears it on every way out.
  class SerializerScope {
   public:
    SerializerScope(StoreCore& core, Serializer& serializer);
    ~SerializerScope() { core_.serializer_ = nullptr; }
    SerializerScope(const SerializerScope&) = delete;
    SerializerScope& operator=(const SerializerScope&) = delete;
    void randomAccess(Serializer& serializer);

   private:
    StoreCore& core_;
  };

  // Leaves the storage empty after a refused datafile, once the observer of the load has let go
  // of its views.
  bool loadFailed(std::string reason, bool fromFile);
  void loadFailedByException(const char* what, bool fromFile);
  // A map in which every byte the file holds is in use.
  void protectFile();
  // For a file commit that fails before its header: the file's length before it (none when the
  // file cannot tell), and the cut back to that length, which gives up quietly when it fails.
  std::optional<uint32_t> fileLength() const;
  void cutFileBack(uint32_t length) const;

  FileIo& file_;
  std::unique_ptr<FreeSpaceMap> freeSpace_;
  Serializer* serializer_ = nullptr;
  TableNode* root_;
  std::unique_ptr<TableNode> ownedRoot_;
  std::string loadError_;
  // The observer of the load in progress, if any.
  LoadObserver* observer_ = nullptr;
};

class Storage {
 public:
  // On a file object (not owned; it must outlive the storage), loaded from it; without one, an
  // empty storage in memory.
  explicit Storage(File* file = nullptr);
  // Opens the named datafile (read-only and shared, or read-write and made when missing) and loads
  // it. Open failures raise FileError; a file that is not a sound datafile gives an empty storage
  // with loadError().
  Storage(const std::string& name, bool writable);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // Replaces the contents by the sequential datafile a forward-only stream delivers; datafiles in
  // the other byte order are converted to this machine's. False with loadError() as for
  // StoreCore::load. observer, when given, hears of each top-level view once it is read and in
  // this machine's order.
  bool loadFrom(File& stream, LoadObserver* observer = nullptr);
  // Empty when the last load succeeded (or there was none); else why it failed.
  const std::string& loadError() const;
  // Makes the contents independent of the file: reads every Column and memo that the
  // random-access layout leaves in the file until first use (each once; after a sequential load
  // there is none), converts a datafile in the other byte order to this machine's as loadFrom
  // does, and lets go of the file (closing it when the storage opened it), so that the storage is
  // an in-memory one from then on. File failures raise FileError, and the file stays.
  void readIntoMemory();

  // Writes the contents back into the storage's own file, random-access layout. False without a
  // file; else whether anything had changed.
  bool commit();
  // Writes the contents to stream in the sequential layout; the storage itself does not change.
  bool commitToStream(File& stream);

  // Row 0 of the root table, whose columns are the top-level views.
  RowHandle rootRow() const;
  // The cell of the top-level view name; read as a view it gives that view, or a new empty table
  // when the storage has none of that name.
  ValueRef viewRef(std::string_view name) const;

  // The top-level views in description order (names may repeat in a foreign datafile).
  int16_t viewCount() const;
  std::string viewName(int16_t index) const;
  View viewAt(int16_t index) const;
  // The stored structure description: empty for an empty storage.
  std::string description() const;

  // Reshaping (reshape.cpp). Columns whose name or type changed lose their data, new columns start
  // with default values, row counts stay; Views held on a kept table see its new shape, and
  // tables that go stay readable through the Views that hold them.
  //
  // Gives the storage a top-level view shaped by a description such as a[x:I,y:S] and returns it:
  // it replaces the top-level view whose name matches without regard to case, in its place (any
  // later view of that name goes), or is added after the others. A description that is not a view
  // removes the view of its name. Refused with EngineError, the storage unchanged, when the
  // description is not a view and names no top-level view, or when the new shape could not be
  // written and loaded back (a view that a level number sends out of the root, a field typed as a
  // subview without a structure).
  View getAs(std::string_view description);
  // Shapes the top-level view name like view (its description), copies view's rows into it and
  // returns the stored view. view may be derived from the storage itself. Refused with
  // EngineError, the storage unchanged, for a name that would not read back as itself (a leading
  // level number, a colon, one of , [ ] { }).
  View storeView(std::string_view name, const View& view);

  FileIo& fileIo() const { return *file_; }
  StoreCore& core() const { return *core_; }

 private:
  // Declared first so that it is destroyed last, after every Column bound to it.
  std::unique_ptr<FileIo> file_;
  std::unique_ptr<StoreCore> core_;
};

}  // namespace vek
