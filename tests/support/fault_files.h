// Files in memory that fail the way disks do: one that raises a FileError on its k-th write, seek,
// flush or length change (or on the k-th of those it is told to count), one on a disk that holds
// only so many bytes, and one that loses power after its k-th write.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/io/file_error.h"
#include "engine/io/memory_file.h"
#include "engine/store/free_space_map.h"
#include "engine/store/store.h"

namespace vek::test {

// Raises FileError on operation number failAt of those it counts (writes, seeks, flushes and length
// changes, unless told to count fewer; from 0): a seek fails as badSeek, the others as diskFull.
// The operation changes nothing. Every other operation works.
class FaultyFile : public MemoryFile {
 public:
  // The operations that count, as bits.
  enum Operations : unsigned {
    kWrites = 1,
    kSeeks = 2,
    kFlushes = 4,
    kLengthChanges = 8,
    kEveryOperation = kWrites | kSeeks | kFlushes | kLengthChanges,
  };

  explicit FaultyFile(std::vector<uint8_t> bytes = {}, unsigned counted = kEveryOperation)
      : MemoryFile(std::move(bytes)), counted_(counted) {}

  void write(const void* buffer, uint32_t count) override {
    step(kWrites, FileError::diskFull);
    if ((counted_ & kWrites) != 0 && position() == 0) headerStep_ = steps_ - 1;
    MemoryFile::write(buffer, count);
  }
  void seek(uint32_t position) override {
    step(kSeeks, FileError::badSeek);
    MemoryFile::seek(position);
  }
  void flush() override { step(kFlushes, FileError::diskFull); }
  void setLength(uint32_t length) override {
    step(kLengthChanges, FileError::diskFull);
    MemoryFile::setLength(length);
  }

  // Starts counting again; -1 fails nothing.
  void failAtStep(int step) {
    failAt_ = step;
    steps_ = 0;
    headerStep_ = -1;
  }
  int steps() const { return steps_; }
  // The step that last wrote at the start of the file (a commit's header), or -1; writes must
  // count.
  int headerStep() const { return headerStep_; }

 private:
  void step(Operations operation, FileError::Cause cause) {
    if ((counted_ & operation) == 0) return;
    if (steps_++ == failAt_) throw FileError(cause, cause == FileError::badSeek ? EINVAL : ENOSPC);
  }

  unsigned counted_;
  int failAt_ = -1;
  int steps_ = 0;
  int headerStep_ = -1;
};

// A file on a disk with room for capacity bytes: a write that would pass them writes what fits and
// raises FileError diskFull, as does growing the file past them.
class FullDiskFile : public MemoryFile {
 public:
  FullDiskFile(std::vector<uint8_t> bytes, uint32_t capacity)
      : MemoryFile(std::move(bytes)), capacity_(capacity) {}

  void write(const void* buffer, uint32_t count) override {
    const uint32_t at = position();
    const uint32_t room = at < capacity_ ? capacity_ - at : 0;
    MemoryFile::write(buffer, std::min(count, room));
    if (count > room) throw FileError(FileError::diskFull, 28);
  }
  void setLength(uint32_t length) override {
    if (length > capacity_) throw FileError(FileError::diskFull, 28);
    MemoryFile::setLength(length);
  }
  void setCapacity(uint32_t capacity) { capacity_ = capacity; }

 private:
  uint32_t capacity_;
};

// Loses power after write number cutAfter (from 0): that write and every earlier one reach the
// file's cache, later writes and length changes reach nothing, and what the disk keeps is what
// the last flush before the cut made durable. With keepUnflushed, the disk also kept everything
// the cache held at the cut, as a disk that wrote each request at once would. The storage goes
// on working against the cache, as a process does until the power actually goes.
class PowerCutFile : public MemoryFile {
 public:
  PowerCutFile(std::vector<uint8_t> bytes, int cutAfter, bool keepUnflushed)
      : MemoryFile(bytes),
        durable_(std::move(bytes)),
        cutAfter_(cutAfter),
        keepUnflushed_(keepUnflushed) {}

  void write(const void* buffer, uint32_t count) override {
    if (cut_) return;
    MemoryFile::write(buffer, count);
    if (writes_++ == cutAfter_) {
      cut_ = true;
      if (keepUnflushed_) durable_ = MemoryFile::bytes();
    }
  }
  void setLength(uint32_t length) override {
    if (!cut_) MemoryFile::setLength(length);
  }
  void flush() override {
    if (!cut_) durable_ = MemoryFile::bytes();
  }

  bool cut() const { return cut_; }
  int writes() const { return writes_; }
  // What the disk holds once the power is back; while it lasts, the cache as last flushed.
  const std::vector<uint8_t>& onDisk() const { return durable_; }

 private:
  std::vector<uint8_t> durable_;
  int cutAfter_;
  bool keepUnflushed_;
  bool cut_ = false;
  int writes_ = 0;
};

// Whether every byte that the datafile before uses (its header, structure area and column data:
// all but its free ranges) is the same in after.
inline bool usedBytesKept(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  MemoryFile file(before);
  Storage storage(&file);
  const std::vector<uint32_t>& free = storage.core().freeSpace().entries();
  // Pairs (start, end) of free ranges after the sentinel (0, 0), the last one open-ended: the
  // used ranges lie between them.
  uint32_t usedFrom = 0;
  for (size_t i = 2; i + 1 < free.size(); i += 2) {
    const uint32_t usedTo = std::min<uint32_t>(free[i], uint32_t(before.size()));
    if (usedTo > after.size()) return false;
    for (uint32_t at = usedFrom; at < usedTo; ++at) {
      if (before[at] != after[at]) return false;
    }
    usedFrom = free[i + 1];
  }
  return true;
}

}  // namespace vek::test
