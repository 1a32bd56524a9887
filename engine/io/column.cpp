#include "engine/io/column.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "engine/io/file_error.h"
#include "engine/io/file_io.h"
#include "engine/io/gap_list.h"

namespace vek {
namespace {

constexpr uint32_t kChunk = Column::kChunkSize;
// A gap ending on a chunk boundary that exceeds the bytes after it by this much is worth moving
// those bytes back to free their chunk.
constexpr uint32_t kTidySlack = 500;

}  // namespace

Column::Column(FileIo* file) : file_(file) {}

Column::~Column() {
  unload();
  if (file_ != nullptr) file_->gapList().touch(this, false);
  aux_.reset();
}

Column::Chunk Column::newChunk(uint32_t length) {
  // Value-initialised, so that bytes without a defined value read as zeros and never as old heap
  // contents that a save would carry into a datafile.
  return Chunk{std::make_unique<uint8_t[]>(length), length};
}

void Column::resetZeroed(uint32_t size) {
  unload();
  size_ = size;
  position_ = 0;
  dirty_ = true;
}

void Column::resetUnstored(uint32_t size) {
  unload();
  size_ = size;
  position_ = 1;
  dirty_ = true;
}

void Column::resetStored(uint32_t size, uint32_t position) {
  unload();
  size_ = size;
  position_ = position;
  dirty_ = position <= 1;
}

void Column::unload() {
  std::vector<Chunk>().swap(chunks_);
  spareAt_ = 0;
  spareSlots_ = 0;
  gapPosition_ = 0;
  gapSize_ = 0;
  if (size_ == 0) {
    position_ = 0;
    dirty_ = false;
  }
}

Column& Column::aux() {
  if (!aux_) aux_ = std::make_unique<Column>(file_);
  return *aux_;
}

bool Column::needsByteSwap() const {
  return file_ != nullptr && file_->byteOrderFlag() != 0;
}

void Column::load() {
  const uint32_t full = size_ / kChunk;
  const uint32_t rest = size_ % kChunk;
  const bool fromFile = position_ > 1 && size_ > 0;
  if (fromFile) {
    if (file_ == nullptr) throw FileError(FileError::invalidFile, -1);
    file_->seek(position_);
  }
  // Built aside: when a read fails the Column stays not loaded, so that a later access tries
  // again instead of finding chunks that were never filled.
  std::vector<Chunk> table;
  const uint32_t count = full + (rest != 0 ? 1 : 0);
  for (uint32_t i = 0; i < count; ++i) {
    Chunk chunk = newChunk(i < full ? kChunk : rest);
    if (fromFile) file_->readExact(chunk.bytes.get(), chunk.length);
    table.push_back(std::move(chunk));
  }
  table.resize(size_t(full) + 1);
  chunks_ = std::move(table);
  spareAt_ = 0;
  spareSlots_ = 0;
  gapPosition_ = 0;
  gapSize_ = 0;
}

void Column::copy(uint32_t count, uint64_t from, uint64_t to) {
  if (count == 0) return;
  std::memmove(physical(to, count), physical(from, count), count);
}

void Column::freeChunk(size_t slot) {
  if (slot < slotCount()) chunks_[storageIndex(slot)] = Chunk{};
}

void Column::moveSpareSlots(size_t at) {
  assert(at <= slotCount());
  const size_t spare = spareSlots_;
  // Without spare entries every slot already sits at its own index, wherever the run starts.
  if (spare != 0 && at < spareAt_) {
    for (size_t i = spareAt_; i-- > at;) chunks_[i + spare] = std::exchange(chunks_[i], Chunk{});
  } else if (spare != 0) {
    for (size_t i = spareAt_; i < at; ++i) chunks_[i] = std::exchange(chunks_[i + spare], Chunk{});
  }
  spareAt_ = at;
}

void Column::insertSlots(size_t at, std::vector<Chunk>& fresh) {
  const size_t k = fresh.size();
  if (spareSlots_ < k) {
    // About an eighth more slots than there are, so that a run of chunks added one at a time
    // moves the table's entries only now and then. Resized before anything else changes: a
    // failure leaves the Column as it was.
    const size_t grow = k + slotCount() / 8 + 16;
    const size_t old = chunks_.size();
    chunks_.resize(old + grow);
    for (size_t i = old; i-- > spareAt_ + spareSlots_;) {
      chunks_[i + grow] = std::exchange(chunks_[i], Chunk{});
    }
    spareSlots_ += grow;
  }
  moveSpareSlots(at);
  for (Chunk& chunk : fresh) chunks_[spareAt_++] = std::move(chunk);
  spareSlots_ -= k;
}

void Column::eraseSlots(size_t first, size_t last) {
  assert(first <= last && last <= slotCount());
  moveSpareSlots(first);
  for (size_t i = first; i < last; ++i) chunks_[i + spareSlots_] = Chunk{};
  spareSlots_ += last - first;
}

void Column::resizeSlots(size_t count) {
  // At the end of the table the spare entries are the ones past the last slot.
  moveSpareSlots(slotCount());
  chunks_.resize(count);
  spareAt_ = count;
  spareSlots_ = 0;
}

void Column::moveGap(uint32_t p) {
  assert(p <= size_);
  if (gapSize_ == 0) {
    gapPosition_ = p;
    return;
  }
  const uint64_t gap = gapSize_;

  if (gapPosition_ < p) {
    // Forward: the bytes after the gap come down into it, one destination chunk at a time, split
    // where the source crosses a chunk boundary.
    while (gapPosition_ < p) {
      const uint64_t gp = gapPosition_;
      const uint64_t limit = std::min<uint64_t>((gp / kChunk + 1) * kChunk, p);
      uint64_t to = gp;
      uint64_t from = gp + gap;
      while (to < limit) {
        const uint32_t piece = uint32_t(std::min<uint64_t>(kChunk - from % kChunk, limit - to));
        copy(piece, from, to);
        to += piece;
        from += piece;
      }
      gapPosition_ = uint32_t(limit);
    }
    return;
  }

  if (gapPosition_ > p) {
    // Backward costs the bytes in between; closing the gap costs the bytes after it and part of
    // a chunk. Take the cheaper.
    if (uint64_t(size_ - gapPosition_) + p % kChunk < uint64_t(gapPosition_) - p) {
      squeeze();
      gapPosition_ = p;
      return;
    }
    uint64_t gp = gapPosition_;
    uint64_t gapEnd = gp + gap;
    const uint64_t target = p + gap;
    while (gapEnd > target) {
      // Fill the destination chunk that holds the gap's last byte, down to target at most.
      const uint64_t base = std::max<uint64_t>((gapEnd - 1) / kChunk * kChunk, target);
      const uint64_t stop = gp - (gapEnd - base);
      while (gp > stop) {
        const uint64_t chunkStart = gp % kChunk == 0 ? gp - kChunk : gp - gp % kChunk;
        const uint32_t piece = uint32_t(gp - std::max(chunkStart, stop));
        gp -= piece;
        gapEnd -= piece;
        copy(piece, gp, gapEnd);
      }
    }
    gapPosition_ = uint32_t(gp);
  }
}

void Column::squeeze() {
  if (gapSize_ == 0) return;
  if (gapPosition_ < size_) moveGap(size_);
  const size_t c = gapPosition_ / kChunk;
  const uint32_t o = gapPosition_ % kChunk;
  if (o == 0) {
    // Chunk c holds gap bytes only.
    if (slotCount() > c + 1) resizeSlots(c + 1);
    freeChunk(c);
  } else {
    Chunk kept = newChunk(o);
    std::memcpy(kept.bytes.get(), physical(uint64_t(c) * kChunk, o), o);
    // Also frees chunk c + 1 when the gap reached into it.
    resizeSlots(c + 1);
    chunks_[storageIndex(c)] = std::move(kept);
  }
  gapSize_ = 0;
}

void Column::insertBytes(uint32_t p, uint32_t count) {
  assert(p <= size_ && count <= UINT32_MAX - size_);
  if (p > size_ || count > UINT32_MAX - size_) return;
  ensureLoaded();
  dirty_ = true;
  moveGap(p);

  uint64_t gap = gapSize_;
  if (gap < count) {
    // Widen the gap by whole chunks rather than moving the bytes that follow.
    const size_t k = (count - gap + kChunk - 1) / kChunk;
    const size_t s = gapPosition_ / kChunk;
    const size_t e = (uint64_t(gapPosition_) + gap) / kChunk;
    std::vector<Chunk> fresh;
    fresh.reserve(k);
    for (size_t i = 0; i < k; ++i) fresh.push_back(newChunk(kChunk));
    const size_t at = e > s ? s + 1 : s;
    if (slotCount() < at) resizeSlots(at);
    insertSlots(at, fresh);
    // When the gap sat inside one chunk, the bytes before it now belong in the first new chunk;
    // the old chunk keeps the bytes after the gap at their offsets.
    const uint32_t head = gapPosition_ % kChunk;
    if (e == s && head != 0) {
      std::memcpy(physical(uint64_t(s) * kChunk, head), physical(uint64_t(s + k) * kChunk, head),
                  head);
    }
    gap += uint64_t(k) * kChunk;
  }

  gapPosition_ = p + count;
  gapSize_ = uint32_t(gap - count);
  size_ += count;
  tidy();
}

void Column::removeBytes(uint32_t p, uint32_t count) {
  assert(p <= size_ && count <= size_ - p);
  if (p > size_ || count > size_ - p) return;
  ensureLoaded();
  dirty_ = true;

  // Bring the gap next to the bytes going away; a gap already inside or at their edges stays.
  if (gapSize_ > 0) {
    if (gapPosition_ < p) {
      moveGap(p);
    } else if (gapPosition_ > p + count) {
      moveGap(p + count);
    }
  }
  gapPosition_ = p;
  uint64_t gap = uint64_t(gapSize_) + count;
  size_ -= count;

  // Chunks that now lie wholly inside the gap go, with their slots.
  const size_t first = (uint64_t(gapPosition_) + kChunk - 1) / kChunk;
  const size_t last = (gapPosition_ + gap) / kChunk;
  if (last > first) {
    eraseSlots(first, last);
    gap -= uint64_t(last - first) * kChunk;
  }

  // A gap at the end reaching into a further chunk: that chunk holds only gap bytes.
  const uint64_t physicalEnd = size_ + gap;
  if (gapPosition_ == size_ && physicalEnd / kChunk > gapPosition_ / kChunk) {
    freeChunk(physicalEnd / kChunk);
    gap -= physicalEnd % kChunk;
  }

  // A gap still a chunk long spans the end of chunk c and the start of chunk c + 1: pull the
  // bytes of chunk c + 1 into the gap so that chunk goes too.
  if (gap >= kChunk) {
    const size_t c = gapPosition_ / kChunk;
    const uint32_t g = (gapPosition_ + gap) % kChunk;
    const uint32_t m = std::min<uint32_t>(kChunk - g, size_ - gapPosition_);
    copy(m, gapPosition_ + gap, gapPosition_);
    if (g + m == kChunk) {
      eraseSlots(c + 1, c + 2);
    } else {
      freeChunk(c + 1);  // it was the short last chunk
    }
    gap -= g + m;
    gapPosition_ += m;
  }

  gapSize_ = uint32_t(gap);
  tidy();
}

void Column::tidy() {
  const uint64_t gapEnd = uint64_t(gapPosition_) + gapSize_;
  const uint32_t after = size_ - gapPosition_;
  if (gapSize_ > 0 && gapEnd % kChunk == 0 && gapSize_ >= uint64_t(after) + kTidySlack) {
    // The few bytes after the gap move to the end of the chunk before, freeing theirs.
    copy(after, gapEnd, gapEnd - after);
    freeChunk(gapEnd / kChunk);
    gapSize_ -= after;
  }
  if (file_ != nullptr) file_->gapList().touch(this, gapSize_ > 0);
}

void Column::readBytes(uint32_t offset, void* buffer, uint32_t count) {
  assert(offset <= size_ && count <= size_ - offset);
  if (offset > size_ || count > size_ - offset) return;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  for (RunIterator run(*this, offset, offset + count); run.next();) {
    std::memcpy(out, run.data(), run.length());
    out += run.length();
  }
}

void Column::writeBytes(uint32_t offset, const void* buffer, uint32_t count) {
  assert(offset <= size_ && count <= size_ - offset);
  if (offset > size_ || count > size_ - offset) return;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  for (RunIterator run(*this, offset, offset + count); run.next();) {
    std::memcpy(run.writableData(), in, run.length());
    in += run.length();
  }
}

void Column::saveTo(uint32_t position) {
  // Offsets 0 and 1 mean "not stored"; no datafile keeps a Column there.
  assert(position > 1);
  ensureLoaded();
  position_ = position;
  if (file_ == nullptr) throw FileError(FileError::invalidFile, -1);
  file_->seek(position);
  for (RunIterator run(*this, 0, size_); run.next();) {
    file_->write(run.data(), uint32_t(run.length()));
  }
  dirty_ = false;
}

RunIterator::RunIterator(Column& column, uint32_t start, uint32_t end)
    : column_(&column), end_(end), offset_(start) {
  assert(start <= end && end <= column.size());
}

bool RunIterator::next() {
  offset_ += uint32_t(length_);
  length_ = 0;
  address_ = nullptr;
  if (offset_ >= end_) return false;
  int16_t run = column_->runLength(offset_);
  address_ = column_->readAddress(offset_);
  if (address_ == nullptr) run = 0;
  if (uint32_t(run) > end_ - offset_) run = int16_t(end_ - offset_);
  length_ = run;
  return length_ > 0;
}

bool RunIterator::next(int max) {
  assert(max > 0);
  next();
  if (length_ > max) length_ = int16_t(max);
  return length_ > 0;
}

uint8_t* RunIterator::writableData() {
  if (length_ <= 0) return nullptr;
  return column_->writeAddress(offset_);
}

}  // namespace vek
