// The embedded datafile as a forward-only byte stream: the raw-data resources from a first id
// upward, each unscrambled and expanded, read in increasing id order until the first id that is
// missing (or damaged). The stream borrows the provider and owns its expansion buffers.
//
// How the pieces meet. Reading is strictly sequential in either way the stream can work:
// - On the reading thread alone (kOnReadingThread): when the bytes of one chunk are used up, the
//   next resource is copied out of the provider, unscrambled and expanded into the one
//   10000-byte buffer, and delivered from there.
// - With worker threads: the reading thread still does everything that touches the provider, in
//   id order, but ahead of the reader: it copies the next resources' meaningful bytes into the
//   slots of a ChunkExpander, whose workers unscramble and expand them side by side (a chunk's
//   back-references never reach into another chunk, so each expands alone). The reader takes the
//   chunks back in id order and delivers each from its slot. A resource that is missing, cannot
//   be loaded or has a damaged header stops the copying ahead; a chunk whose expansion fails is
//   found when the reader takes it. Either ends the read exactly where the reading thread alone
//   would have ended it, and the next read carries on with the id after it, as it would. So the
//   bytes delivered, the number each read returns and nextResourceId are the same in both ways,
//   for any resources.
// The unscrambling routine is called on the worker threads then, and must touch nothing but the
// payload it is given (descrambleSpan does not).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/io/chunk_codec.h"
#include "engine/io/file.h"
#include "engine/io/resource_provider.h"

namespace vek {

class ChunkExpander;

// The one process-wide unscrambling routine every ResourceStream calls; the application installs
// descrambleSpan once at start-up, before anything reads. Until one is installed, loading a
// resource fails and the stream delivers no data.
void setUnscrambleRoutine(UnscrambleRoutine routine);
UnscrambleRoutine unscrambleRoutine();

class ResourceStream : public File {
 public:
  // Each chunk expanded on the reading thread when the reader reaches it.
  static constexpr unsigned kOnReadingThread = 1;
  // Worker threads for as many of the cores the process may use as help (none on one core).
  static constexpr unsigned kAllCores = 0;
  // Past this many workers the reading thread, not the expansion, sets the pace.
  static constexpr unsigned kMostWorkers = 8;

  // threads: kOnReadingThread, kAllCores, or that many worker threads.
  ResourceStream(ResourceProvider& resources, uint16_t firstResourceId,
                 unsigned threads = kOnReadingThread);
  ~ResourceStream() override;
  ResourceStream(const ResourceStream&) = delete;
  ResourceStream& operator=(const ResourceStream&) = delete;

  // The worker threads that kAllCores gives on this machine; 0 where the reading thread alone
  // is used.
  static unsigned workersForAllCores();

  // Delivers up to count bytes; fewer only at the end of the data, which a missing or damaged
  // resource marks. Raises nothing of its own; what the provider or the routine raises passes
  // through.
  uint32_t read(void* buffer, uint32_t count) override;
  // The stream is read-only: does nothing.
  void write(const void* buffer, uint32_t count) override;

  // Id of the resource the next load will try; past 65535 there are no more ids to try, so the
  // data ends there even if every id is taken.
  uint32_t nextResourceId() const { return nextResourceId_; }

 private:
  // Makes the bytes of the next chunk the ones to deliver; false at the end of the data.
  bool loadNextResource();
  bool loadNextFromWorkers();
  // Copies the chunks ahead into the expander's free slots, until it is full or a resource ends
  // the data; copyNext copies one into the k-th free slot, false (with the copying stopped) at
  // such a resource.
  void copyAhead();
  bool copyNext(size_t k);
  // The first n bytes of resource id into copy, the header word reduced to its stored flag; false
  // when the resource is missing, cannot be loaded or locked, or its header is damaged.
  bool copyResource(uint16_t id, std::vector<uint8_t>& copy);

  ResourceProvider& resources_;
  std::unique_ptr<uint8_t[]> bufferStart_;
  std::vector<uint8_t> copy_;
  const uint8_t* readPos_;
  const uint8_t* dataEnd_;
  uint32_t nextResourceId_;

  // With worker threads: the next id to copy ahead, whether copying ahead has stopped before it,
  // and what the provider raised when it stopped.
  std::unique_ptr<ChunkExpander> expander_;
  uint32_t copyId_;
  bool copyStopped_ = false;
  std::exception_ptr copyError_;
};

}  // namespace vek
