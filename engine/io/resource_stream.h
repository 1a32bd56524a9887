// The embedded datafile as a forward-only byte stream: the raw-data resources from a first id
// upward, each unscrambled and expanded, read in increasing id order until the first id that is
// missing (or damaged). The stream borrows the provider and owns its 10000-byte expansion buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/io/file.h"
#include "engine/io/resource_provider.h"

namespace vek {

// Rewrites a resource's payload in place. Arguments: a reserved 0, the id of the resource being
// loaded, the payload and its length.
using UnscrambleRoutine = void (*)(uint16_t reserved, uint16_t resourceId, uint8_t* data,
                                   uint16_t length);

// The one process-wide unscrambling routine every ResourceStream calls; the application installs
// descrambleSpan once at start-up, before anything reads. Until one is installed, loading a
// resource fails and the stream delivers no data.
void setUnscrambleRoutine(UnscrambleRoutine routine);
UnscrambleRoutine unscrambleRoutine();

class ResourceStream : public File {
 public:
  ResourceStream(ResourceProvider& resources, uint16_t firstResourceId);
  ResourceStream(const ResourceStream&) = delete;
  ResourceStream& operator=(const ResourceStream&) = delete;

  // Delivers up to count bytes; fewer only at the end of the data, which a missing or damaged
  // resource marks. Raises nothing.
  uint32_t read(void* buffer, uint32_t count) override;
  // The stream is read-only: does nothing.
  void write(const void* buffer, uint32_t count) override;

  // Id of the resource the next load will try; past 65535 there are no more ids to try, so the
  // data ends there even if every id is taken.
  uint32_t nextResourceId() const { return nextResourceId_; }

 private:
  // Loads, unscrambles and expands the next resource into the buffer; false at the end of the data.
  bool loadNextResource();

  ResourceProvider& resources_;
  std::unique_ptr<uint8_t[]> bufferStart_;
  const uint8_t* readPos_;
  const uint8_t* dataEnd_;
  uint32_t nextResourceId_;
};

}  // namespace vek
