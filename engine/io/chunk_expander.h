// ChunkExpander: unscrambles and expands the embedded datafile's chunks on worker threads, ahead
// of the one thread that reads them. That thread (the reader) hands in each chunk's meaningful
// bytes in id order and takes the chunks back expanded in the same order; a ring of slots holds
// the chunks between the two, so at most a ring's worth is held at once. The reader never waits
// for a chunk no worker has started: it expands that one itself, which also keeps the stream
// going when no worker thread can be started.
//
// Only the reader calls the operations below. The workers are tasks on the process's WorkerPool,
// so that a load starts and ends no thread of its own; the expander owns its slots, and the
// destructor stops the workers after the chunks they are expanding and waits until each has left.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/worker_pool.h"
#include "engine/io/chunk_codec.h"

namespace vek {

class ChunkExpander {
 public:
  struct Chunk {
    // Filled by the reader before submit.
    uint16_t id = 0;
    UnscrambleRoutine routine = nullptr;
    // The resource's n meaningful bytes, the header word reduced to its stored flag; unscrambled
    // in place by the expansion.
    std::vector<uint8_t> bytes;
    // The result: size expanded bytes in out, or -1 for a damaged chunk; error when the routine
    // raised one, which the reader passes on.
    std::unique_ptr<uint8_t[]> out;
    int32_t size = -1;
    std::exception_ptr error;
  };

  // Slots in the ring for each worker: enough that a worker, once woken, expands several chunks
  // before it has to wait again, and that the reader finds the chunks it takes done.
  static constexpr unsigned kSlotsPerWorker = 16;

  // Starts workers as chunks come, up to workers of them (at least 1).
  explicit ChunkExpander(unsigned workers);
  ~ChunkExpander();
  ChunkExpander(const ChunkExpander&) = delete;
  ChunkExpander& operator=(const ChunkExpander&) = delete;

  unsigned workers() const { return maxWorkers_; }
  // The free slots, and whether enough of them are free to be worth filling: the reader fills
  // them in batches, so that waking the workers is paid once per batch, not once per chunk.
  size_t room() const;
  bool worthFilling() const;
  // The k-th free slot (k < room()), for the k-th chunk after those submitted.
  Chunk& freeSlot(size_t k);
  // Hands the first count free slots, filled, to the workers.
  void submit(size_t count);
  // Chunks submitted and not yet taken.
  uint64_t pending() const { return submitted_.load(std::memory_order_relaxed) - taken_; }
  // The oldest chunk not yet taken, once it is expanded; null when none is pending. It stays the
  // reader's until the next take, which gives its slot back. While the chunk is not done, the
  // reader expands chunks no worker has started instead of waiting.
  Chunk* take();

 private:
  struct Slot {
    Chunk chunk;
    // The count of the chunk in this slot plus one once it is expanded (0 before the first).
    std::atomic<uint64_t> done{0};
  };

  static void expand(Chunk& chunk);
  // Claims the oldest chunk no one has started and expands it; false when there is none.
  bool expandNext();
  void wakeWorker();
  void work();
  Slot& slot(uint64_t index) { return slots_[index % slots_.size()]; }

  std::vector<Slot> slots_;
  const unsigned maxWorkers_;
  // The workers started (the reader's alone).
  unsigned started_ = 0;

  // Counts since the start. taken_ and holding_ are the reader's alone; submitted_ is written by
  // the reader only, claimed_ by whoever starts a chunk. A chunk's bytes pass between the threads
  // through these counts and its slot's done mark, so the busy path takes no lock.
  std::atomic<uint64_t> submitted_{0};
  std::atomic<uint64_t> claimed_{0};
  uint64_t taken_ = 0;
  bool holding_ = false;

  // Only for sleeping: a worker sleeps on work_ when there is nothing to start, the reader on
  // done_ when its chunk is being expanded and there is nothing to start. Each side announces
  // its sleep (idle_, readerWaiting_) before checking once more under the mutex, and the other
  // side takes the mutex to wake it only when it sees the announcement.
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::atomic<unsigned> idle_{0};
  std::atomic<bool> readerWaiting_{false};
  std::atomic<bool> stop_{false};
  // Last, so that the workers have left before anything else of the expander goes.
  TaskGroup workers_;
};

}  // namespace vek
