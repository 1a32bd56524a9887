#include "engine/io/resource_stream.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine/io/chunk_codec.h"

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

ResourceStream::ResourceStream(ResourceProvider& resources, uint16_t firstResourceId)
    : resources_(resources),
      bufferStart_(new uint8_t[kChunkCapacity]),
      readPos_(bufferStart_.get()),
      dataEnd_(bufferStart_.get()),
      nextResourceId_(firstResourceId) {}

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

bool ResourceStream::loadNextResource() {
  // Whatever happens below, the buffer holds nothing to deliver until a load succeeds.
  readPos_ = dataEnd_ = bufferStart_.get();
  if (nextResourceId_ > 0xFFFF) return false;
  uint16_t id = static_cast<uint16_t>(nextResourceId_++);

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
  std::vector<uint8_t> copy;
  if (intact) {
    copy.assign(bytes, bytes + n);
    copy[0] &= 1;
    copy[1] = 0;
  }
  resources_.unlock(handle);
  resources_.free(handle);

  UnscrambleRoutine routine = installedRoutine;
  if (!intact || routine == nullptr) return false;
  routine(0, id, copy.data() + 2, static_cast<uint16_t>(n - 2));

  int32_t expanded = expandChunk(copy, std::span<uint8_t>(bufferStart_.get(), kChunkCapacity));
  if (expanded < 0) return false;
  dataEnd_ = bufferStart_.get() + expanded;
  return true;
}

}  // namespace vek
