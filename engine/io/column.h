// The bytes of one stored column: a logical byte sequence of up to 2^32 - 1 bytes kept in
// separately allocated chunks of 4096 bytes, with one movable gap so that a run of edits near one
// place moves few bytes. A Column is bound to the FileIo of its datafile and loads its contents
// from its datafile position on first use. It owns its chunks and its aux Column; it does not own
// the FileIo, which must outlive it. While it holds a gap it is listed in the FileIo's GapList,
// which closes the gap of the least recently changed when too many hold one.
//
// Offsets and counts are the caller's to keep in range (offset < size for a byte, offset + count
// <= size for a range); a call outside that is a programming error and fails an assertion.
//
// Alignment: elements of a fixed width w (a power of two up to 4096) kept at multiples of w, with
// only multiples of w inserted and removed at such offsets, never straddle a chunk boundary or the
// gap, so each can be reached through one address. Anything else goes through RunIterator.
//
// The chunk table has a movable gap of its own, a run of spare slots that follows the byte gap
// as chunks come and go: adding or dropping a chunk in the middle of a large Column then moves the
// slots between the old and the new place instead of every slot after it.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/io/gap_list.h"

namespace vek {

class FileIo;

class Column final : public GapHolder {
 public:
  static constexpr uint32_t kChunkSize = 4096;
  // The most bytes a Column holds: its sizes and offsets are 32-bit.
  static constexpr uint32_t kMaxSize = UINT32_MAX;

  // Empty, not stored (position 0), not dirty, not loaded. file may be null for a Column that is
  // never loaded from or saved to a datafile.
  explicit Column(FileIo* file);
  ~Column();
  Column(const Column&) = delete;
  Column& operator=(const Column&) = delete;

  // Each reset drops the contents and leaves the Column not loaded.
  // size bytes that read as zeros; dirty.
  void resetZeroed(uint32_t size);
  // size bytes without a defined value until written; dirty.
  void resetUnstored(uint32_t size);
  // size bytes stored at position in the datafile (0 and 1 mean zeroed and unstored); dirty only
  // for positions 0 and 1.
  void resetStored(uint32_t size, uint32_t position);
  // Frees the chunks; the next access reloads from the position. Contents that exist only in
  // memory are lost. A Column of size 0 also becomes unstored and clean.
  void unload();

  uint32_t size() const { return size_; }
  uint32_t position() const { return position_; }
  bool isDirty() const { return dirty_; }
  bool isLoaded() const { return slotCount() != 0; }
  FileIo* file() const { return file_; }
  // Loads the contents from the datafile unless they are loaded already. Every access loads by
  // itself; loading first lets readers on separate threads share the Column, since a loaded
  // Column changes nothing while it is read. File failures raise FileError.
  void ensureLoaded() {
    if (!isLoaded()) load();
  }
  // The second byte sequence of types that need two, made on first call (empty, same file).
  Column& aux();
  // The aux Column when it exists, without making one.
  Column* existingAux() const { return aux_.get(); }
  // True when the datafile's numbers are in the other byte order.
  bool needsByteSwap() const;

  // Address of the byte at offset (< size). Loads first when needed. readAddress leaves the dirty
  // flag alone; writeAddress sets it.
  const uint8_t* readAddress(uint32_t offset) {
    assert(offset < size_);
    if (offset >= size_) return nullptr;
    ensureLoaded();
    return physical(physicalOf(offset), 1);
  }
  uint8_t* writeAddress(uint32_t offset) {
    assert(offset < size_);
    if (offset >= size_) return nullptr;
    dirty_ = true;
    ensureLoaded();
    return physical(physicalOf(offset), 1);
  }
  // Bytes reachable through one address from offset (<= size): up to the end of its chunk and not
  // past the gap or the end. 0 at the end.
  int16_t runLength(uint32_t offset) const {
    assert(offset <= size_);
    if (offset >= size_) return 0;
    uint64_t p = offset;
    uint64_t end = gapPosition_;
    if (offset >= gapPosition_) {
      p += gapSize_;
      end = uint64_t(size_) + gapSize_;
    }
    const uint64_t inChunk = kChunkSize - p % kChunkSize;
    return static_cast<int16_t>(inChunk < end - p ? inChunk : end - p);
  }

  // Opens count bytes at offset (<= size); the following bytes move up. The new bytes hold no
  // defined value until written.
  void insertBytes(uint32_t offset, uint32_t count);
  // Deletes count bytes at offset (offset + count <= size); the following bytes move down.
  void removeBytes(uint32_t offset, uint32_t count);
  // Copies between the Column and a buffer, run by run.
  void readBytes(uint32_t offset, void* buffer, uint32_t count);
  void writeBytes(uint32_t offset, const void* buffer, uint32_t count);

  // Writes the whole contents to the datafile at position, which becomes the Column's; clears
  // dirty. File failures raise FileError.
  void saveTo(uint32_t position);
  // Undoes a saveTo whose commit failed before it took effect: the Column is dirty again at its
  // earlier position. Its contents must still be loaded, since they are its only copy.
  void forgetSave(uint32_t earlierPosition) {
    assert(isLoaded() || size_ == 0);
    position_ = earlierPosition;
    dirty_ = true;
  }

  // Moves the gap to offset (<= size), or closes it when moving it back would copy more than
  // closing it.
  void moveGap(uint32_t offset);
  // Closes the gap, leaving the last chunk exactly as long as the bytes it holds.
  void squeeze() override;

  // The physical layout, for checks and tests.
  uint32_t gapPosition() const { return gapPosition_; }
  uint32_t gapSize() const { return gapSize_; }
  size_t chunkSlots() const { return slotCount(); }
  // Length of the block in slot i; 0 for an empty slot.
  uint32_t chunkLength(size_t i) const { return chunks_[storageIndex(i)].length; }

 private:
  struct Chunk {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t length = 0;
  };

  static Chunk newChunk(uint32_t length);

  void load();
  // Address of physical offset p, with count bytes from there inside one block.
  uint8_t* physical(uint64_t p, uint32_t count) {
    const Chunk& chunk = chunks_[storageIndex(p / kChunkSize)];
    const uint32_t at = p % kChunkSize;
    assert(p / kChunkSize < slotCount() && chunk.bytes && at + count <= chunk.length);
    (void)count;
    return chunk.bytes.get() + at;
  }
  // Copies count bytes between physical offsets, each side inside one block; overlap allowed.
  void copy(uint32_t count, uint64_t from, uint64_t to);
  void freeChunk(size_t slot);

  // The chunk table, slot by slot: slots before the spare run are stored at their own index,
  // the others that many entries later.
  size_t slotCount() const { return chunks_.size() - spareSlots_; }
  size_t storageIndex(size_t slot) const { return slot < spareAt_ ? slot : slot + spareSlots_; }
  // Puts the chunks of fresh into new slots before slot at (<= slotCount()).
  void insertSlots(size_t at, std::vector<Chunk>& fresh);
  // Drops slots first to last (exclusive) with their chunks.
  void eraseSlots(size_t first, size_t last);
  // Drops the slots from count on, or adds empty ones up to count.
  void resizeSlots(size_t count);
  void moveSpareSlots(size_t at);
  uint64_t physicalOf(uint32_t offset) const {
    return offset < gapPosition_ ? offset : uint64_t(offset) + gapSize_;
  }
  void tidy();

  // slotCount() slots and, from spareAt_ on, spareSlots_ empty entries kept for new chunks.
  std::vector<Chunk> chunks_;
  size_t spareAt_ = 0;
  size_t spareSlots_ = 0;
  uint32_t position_ = 0;
  uint32_t size_ = 0;
  std::unique_ptr<Column> aux_;
  FileIo* file_;
  uint32_t gapPosition_ = 0;
  // Below kChunkSize between operations.
  uint32_t gapSize_ = 0;
  bool dirty_ = false;
};

// A walk over a range of a Column in runs, each reachable through one address: a run never
// crosses a chunk boundary or the gap. The Column must not change during the walk except through
// writableData.
class RunIterator {
 public:
  // Walks start up to end (end <= the Column's size).
  RunIterator(Column& column, uint32_t start, uint32_t end);

  // Moves to the next run; false at the end of the range.
  bool next();
  // The same, with runs of at most max (> 0) bytes.
  bool next(int max);

  const uint8_t* data() const { return address_; }
  // The run's address for writing; sets the Column's dirty flag.
  uint8_t* writableData();
  int16_t length() const { return length_; }
  // Offset of the current run in the Column.
  uint32_t offset() const { return offset_; }

 private:
  Column* column_;
  uint32_t end_;
  uint32_t offset_;
  int16_t length_ = 0;
  const uint8_t* address_ = nullptr;
};

}  // namespace vek
