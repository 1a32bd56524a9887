#include "engine/io/resource_stream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <span>
#include <utility>

#include "engine/core/cores.h"
#include "engine/io/chunk_expander.h"

namespace vek {

namespace {
UnscrambleRoutine installedRoutine = nullptr;
}  // namespace

void setUnscrambleRoutine(UnscrambleRoutine routine) {
  installedRoutine = routine;
}
UnscrambleRoutine unscrambleRoutine() {
  return installedRoutine;
}

unsigned ResourceStream::workersForAllCores() {
  unsigned cores = usableCores();
  return cores <= 1 ? 0 : std::min(cores, kMostWorkers);
}

ResourceStream::ResourceStream(ResourceProvider& resources, uint16_t firstResourceId,
                               unsigned threads)
    : resources_(resources), nextResourceId_(firstResourceId), copyId_(firstResourceId) {
  unsigned workers = threads == kAllCores ? workersForAllCores() : threads;
  if (workers > kOnReadingThread) {
    expander_ = std::make_unique<ChunkExpander>(workers);
  } else {
    bufferStart_.reset(new uint8_t[kChunkCapacity]);
  }
  readPos_ = dataEnd_ = bufferStart_.get();
}

ResourceStream::~ResourceStream() = default;

uint32_t ResourceStream::read(void* buffer, uint32_t count) {
  uint32_t remaining = count;
  if (remaining == 0) return 0;
  uint8_t* to = static_cast<uint8_t*>(buffer);
  while (remaining > 0) {
    if (readPos_ == dataEnd_ && !loadNextResource()) break;
    uint32_t chunk = std::min<uint32_t>(remaining, static_cast<uint32_t>(dataEnd_ - readPos_));
    std::memcpy(to, readPos_, chunk);
    to += chunk;
    readPos_ += chunk;
    remaining -= chunk;
  }
  return count - remaining;
}

void ResourceStream::write(const void*, uint32_t) {}

bool ResourceStream::copyResource(uint16_t id, std::vector<uint8_t>& copy) {
  ResourceHandle handle = resources_.find(resource_type::kRcData, id);
  if (handle == nullptr) return false;
  if (!resources_.load(handle)) {
    resources_.free(handle);
    return false;
  }
  uint32_t size = 0;
  const uint8_t* bytes = resources_.lock(handle, &size);
  if (bytes == nullptr) {
    resources_.free(handle);
    return false;
  }
  // A header that does not fit, or that claims fewer bytes than itself or more than the resource
  // holds, marks a damaged resource; it ends the data as a missing one does.
  uint32_t n = size >= 2 ? uint32_t(bytes[0] | (bytes[1] << 8)) >> 1 : 0;
  bool intact = n >= 2 && n <= size;
  if (intact) {
    copy.assign(bytes, bytes + n);
    copy[0] &= 1;
    copy[1] = 0;
  }
  resources_.unlock(handle);
  resources_.free(handle);
  return intact;
}

bool ResourceStream::loadNextResource() {
  if (expander_ != nullptr) return loadNextFromWorkers();
  // Whatever happens below, the buffer holds nothing to deliver until a load succeeds.
  readPos_ = dataEnd_ = bufferStart_.get();
  if (nextResourceId_ > 0xFFFF) return false;
  uint16_t id = static_cast<uint16_t>(nextResourceId_++);
  if (!copyResource(id, copy_)) return false;
  UnscrambleRoutine routine = installedRoutine;
  if (routine == nullptr) return false;
  int32_t expanded = unscrambleAndExpand(routine, id, copy_,
                                         std::span<uint8_t>(bufferStart_.get(), kChunkCapacity));
  if (expanded < 0) return false;
  dataEnd_ = bufferStart_.get() + expanded;
  return true;
}

bool ResourceStream::copyNext(size_t k) {
  ChunkExpander::Chunk& chunk = expander_->freeSlot(k);
  if (copyId_ > 0xFFFF) {
    copyStopped_ = true;
    return false;
  }
  uint16_t id = static_cast<uint16_t>(copyId_++);
  UnscrambleRoutine routine = installedRoutine;
  bool copied = false;
  try {
    copied = copyResource(id, chunk.bytes);
  } catch (...) {
    // Raised when the reader reaches this resource, after the chunks before it.
    copyError_ = std::current_exception();
  }
  if (!copied || routine == nullptr) {
    copyStopped_ = true;
    return false;
  }
  chunk.id = id;
  chunk.routine = routine;
  return true;
}

void ResourceStream::copyAhead() {
  if (copyStopped_ || !expander_->worthFilling()) return;
  size_t room = expander_->room();
  while (room > 0 && !copyStopped_) {
    // Handed over a few at a time, so that the workers start on the first while the rest is
    // copied.
    size_t batch = std::min<size_t>(room, expander_->workers());
    size_t filled = 0;
    while (filled < batch && copyNext(filled)) ++filled;
    expander_->submit(filled);
    room -= filled;
  }
}

bool ResourceStream::loadNextFromWorkers() {
  readPos_ = dataEnd_ = nullptr;
  copyAhead();
  ChunkExpander::Chunk* chunk = expander_->take();
  if (chunk == nullptr) {
    // Every chunk before the one that stopped the copying has been delivered: the data ends here,
    // and the next read goes on after it.
    nextResourceId_ = copyId_;
    copyStopped_ = false;
    if (copyError_) std::rethrow_exception(std::exchange(copyError_, nullptr));
    return false;
  }
  nextResourceId_ = uint32_t{chunk->id} + 1;
  if (chunk->error) std::rethrow_exception(chunk->error);
  if (chunk->size < 0) return false;
  readPos_ = chunk->out.get();
  dataEnd_ = readPos_ + chunk->size;
  return true;
}

}  // namespace vek
