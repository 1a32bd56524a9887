#include "engine/io/chunk_expander.h"

#include <algorithm>
#include <span>
#include <system_error>

namespace vek {

ChunkExpander::ChunkExpander(unsigned workers)
    : slots_(size_t{std::max(workers, 1u)} * kSlotsPerWorker + 1),
      maxWorkers_(std::max(workers, 1u)) {
  for (Slot& s : slots_) s.chunk.out.reset(new uint8_t[kChunkCapacity]);
}

ChunkExpander::~ChunkExpander() {
  stop_.store(true);
  { std::lock_guard<std::mutex> lock(mutex_); }
  work_.notify_all();
  workers_.wait();
}

size_t ChunkExpander::room() const {
  return slots_.size() - pending() - (holding_ ? 1 : 0);
}

bool ChunkExpander::worthFilling() const {
  return pending() == 0 || room() >= slots_.size() / 2;
}

ChunkExpander::Chunk& ChunkExpander::freeSlot(size_t k) {
  return slot(submitted_.load(std::memory_order_relaxed) + k).chunk;
}

void ChunkExpander::submit(size_t count) {
  if (count == 0) return;
  submitted_.fetch_add(count);
  unsigned idle = idle_.load();
  // A worker that is awake wakes the others as it finds more to do (expandNext), so the reader
  // pays for waking one only when all of them sleep.
  if (idle > 0 && idle == started_) wakeWorker();
  if (started_ >= maxWorkers_ || idle >= count) return;
  // One more worker for each chunk no waiting worker takes, up to the most.
  size_t wanted = std::min<size_t>(maxWorkers_, started_ + count - idle);
  try {
    for (; started_ < wanted; ++started_) workers_.start([this] { work(); });
  } catch (const std::system_error&) {
    // No more threads to be had: the reader expands what no worker has started.
  }
}

void ChunkExpander::wakeWorker() {
  { std::lock_guard<std::mutex> lock(mutex_); }
  work_.notify_one();
}

ChunkExpander::Chunk* ChunkExpander::take() {
  if (pending() == 0) return nullptr;
  Slot& s = slot(taken_);
  const uint64_t expanded = taken_ + 1;
  while (s.done.load(std::memory_order_acquire) != expanded) {
    if (expandNext()) continue;
    readerWaiting_.store(true);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [&] { return s.done.load(std::memory_order_acquire) == expanded; });
    }
    readerWaiting_.store(false);
  }
  ++taken_;
  holding_ = true;
  return &s.chunk;
}

void ChunkExpander::expand(Chunk& chunk) {
  chunk.error = nullptr;
  try {
    chunk.size = unscrambleAndExpand(chunk.routine, chunk.id, chunk.bytes,
                                     std::span<uint8_t>(chunk.out.get(), kChunkCapacity));
  } catch (...) {
    chunk.size = -1;
    chunk.error = std::current_exception();
  }
}

bool ChunkExpander::expandNext() {
  uint64_t index = claimed_.load();
  do {
    if (index >= submitted_.load(std::memory_order_acquire)) return false;
  } while (!claimed_.compare_exchange_weak(index, index + 1));
  if (index + 1 < submitted_.load(std::memory_order_acquire) && idle_.load() > 0) wakeWorker();
  Slot& s = slot(index);
  expand(s.chunk);
  s.done.store(index + 1);
  if (readerWaiting_.load()) {
    { std::lock_guard<std::mutex> lock(mutex_); }
    done_.notify_one();
  }
  return true;
}

void ChunkExpander::work() {
  while (!stop_.load()) {
    if (expandNext()) continue;
    idle_.fetch_add(1);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [&] {
        return stop_.load() || claimed_.load() < submitted_.load(std::memory_order_acquire);
      });
    }
    idle_.fetch_sub(1);
  }
}

}  // namespace vek
