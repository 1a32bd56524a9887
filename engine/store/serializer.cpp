/*
 * Moves structure bytes between a datafile and a fixed buffer, converts variable-length numbers
 * and records the byte ranges in use. Reading refills the buffer through readRaw; writing empties
 * it through flush and writeRaw, which in a measuring pass only counts. A continuation jump lets
 * the structure area go on at another position, and closeSegment marks the part just left. In the
 * random-access layout, writeDescription needs the count of a finished, flushed measuring pass
 * before its real pass.
 */
#include "engine/store/serializer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/core/error.h"
#include "engine/io/file_io.h"
#include "engine/store/free_space_map.h"
#include "engine/store/store.h"

namespace vek {

// While writing, limit_ is a fixed bound for filling the buffer; while reading, it is the number
// of valid bytes, so 0 forces a refill on the first byte.
Serializer::Serializer(FileIo& file, FreeSpaceMap& oldMap, File* stream, bool writing)
    : limit_(writing ? kWriteLimit : 0),
      stream_(stream),
      file_(file),
      oldMap_(oldMap),
      writing_(writing) {
  if (writing) newMap_ = std::make_unique<FreeSpaceMap>();
}

Serializer::~Serializer() = default;

StoreCore::SerializerScope::SerializerScope(StoreCore& core, Serializer& serializer) : core_(core) {
  core_.serializer_ = &serializer;
}

// Must come before readDescription, which refuses a continuation list while the layout is still
// sequential.
void StoreCore::SerializerScope::randomAccess(Serializer& serializer) {
  serializer.setSequential(false);
  core_.serializer_ = nullptr;
}

void Serializer::fail(std::string reason) {
  if (failure_.empty()) failure_ = std::move(reason);
  // Dropping the buffered bytes sends readByte to its failed() check. It also changes what
  // offset() gives, so a reason that names an offset must be built before the call.
  cursor_ = limit_ = 0;
}

void Serializer::failAtEnd() {
  fail("the data ends at byte " + std::to_string(offset()));
}

uint64_t Serializer::offset() const {
  if (writing_) return position_ + uint64_t(cursor_);
  // position_ is already past the whole buffer: after 1024 bytes read from offset 8 it is 1032,
  // and with 10 of them consumed the result is 1032 - 1014 = 18.
  return position_ - uint64_t(limit_ - cursor_);
}

uint32_t Serializer::readRaw(uint32_t count, void* destination) {
  if (!sequential_) file_.seek(uint32_t(position_));
  uint32_t n = stream_ != nullptr ? file_.readFrom(*stream_, destination, count)
                                  : file_.read(destination, count);
  // Advances by what arrived, not by what was asked, so a short read reports the true end of the
  // data.
  position_ += n;
  return n;
}

int Serializer::readByte() {
  if (cursor_ >= limit_) {
    if (failed()) return -1;
    cursor_ = limit_ = 0;
    uint32_t n = readRaw(kBufferSize, buffer_);
    if (n == 0) {
      failAtEnd();
      return -1;
    }
    limit_ = int(n);
  }
  return buffer_[cursor_++];
}

bool Serializer::readBytes(uint32_t count, void* destination) {
  if (failed()) return false;
  uint8_t* out = static_cast<uint8_t*>(destination);
  uint32_t buffered = std::min<uint32_t>(count, uint32_t(limit_ - cursor_));
  std::memcpy(out, buffer_ + cursor_, buffered);
  cursor_ += int(buffered);
  uint32_t rest = count - buffered;
  // A large run goes straight from the file, past the buffer.
  if (rest > 0 && readRaw(rest, out + buffered) != rest) {
    failAtEnd();
    return false;
  }
  return true;
}

uint32_t Serializer::readNumber() {
  int b = readByte();
  if (b < 0) return 0;
  // Only a first byte is tested for the jump; a zero byte further on is an ordinary group of seven
  // zero bits.
  if (b == datafile::kContinuationJump) {
    if (nextPending_ >= pending_.size()) {
      fail("a continuation jump at byte " + std::to_string(offset() - 1) +
           " has no listed position to go to");
      return 0;
    }
    // The segment that ends here is used up to and including its jump byte.
    if (segmentStart_ != 0) closeSegment();
    if (failed()) return 0;
    uint32_t next = pending_[nextPending_++];
    if (next < datafile::kHeaderSize) {
      fail("the continuation position " + std::to_string(next) + " lies inside the header");
      return 0;
    }
    position_ = next;
    segmentStart_ = next;
    // The buffered bytes follow the old position and must not be read as data of the new one.
    cursor_ = limit_ = 0;
  }
  // The jump byte counts as a zero group of the number read on at the new position.
  uint32_t value = 0;
  for (;;) {
    value = value * 128 + uint32_t(b);
    // The high bit marks the last group and is taken off again: bytes 01 C8 give 1, then 1 * 128 +
    // 200 = 328, less 128 = 200.
    if (b & 0x80) return value - 128;
    b = readByte();
    if (b < 0) return 0;
  }
}

std::string Serializer::readDescription(uint32_t start) {
  if (start != 0) {
    // The buffer is not cleared here, so it must be empty when start is given; load reads the
    // header with readBytes, which bypasses the buffer.
    position_ = start;
    segmentStart_ = start;
  }
  for (;;) {
    uint32_t next = readNumber();
    if (failed()) return {};
    if (next == 0) break;
    if (sequential_) {
      fail("the datafile lists continuation positions, which a sequential datafile cannot use");
      return {};
    }
    pending_.push_back(next);
  }
  uint32_t length = readNumber();
  if (failed()) return {};
  if (length > datafile::kMaxDescriptionLength) {
    fail("the description is " + std::to_string(length) + " bytes long, more than " +
         std::to_string(datafile::kMaxDescriptionLength));
    return {};
  }
  std::string text(length, '\0');
  if (!readBytes(length, text.data())) return {};
  if (nextPending_ < pending_.size()) {
    // The description ends its segment; the next number is read at the first listed position,
    // as if the jump byte stood here.
    if (segmentStart_ != 0) closeSegment();
    // Zero keeps readNumber from closing this segment again at the jump byte planted below, which
    // would mark the same range twice and fail as an overlap.
    segmentStart_ = 0;
    if (!failed()) {
      buffer_[0] = datafile::kContinuationJump;
      cursor_ = 0;
      limit_ = 1;
    }
  }
  return text;
}

void Serializer::closeSegment() {
  if (segmentStart_ == 0 || failed()) return;
  uint64_t end = offset();
  if (end > segmentStart_) markUsed(segmentStart_, uint32_t(end - segmentStart_));
}

void Serializer::writeRaw(uint32_t count, const void* source) {
  if (isMeasuring()) {
    counter_ += count;
    return;
  }
  if (!sequential_) file_.seek(uint32_t(position_));
  if (stream_ != nullptr) {
    file_.writeTo(*stream_, source, count);
  } else {
    file_.write(source, count);
  }
  position_ += count;
}

void Serializer::flush() {
  if (cursor_ == 0) return;
  int n = cursor_;
  cursor_ = 0;
  writeRaw(uint32_t(n), buffer_);
}

void Serializer::writeBytes(uint32_t count, const void* source) {
  // Summed in 64 bits so that a large count cannot wrap. Buffered bytes go out first to keep the
  // order.
  if (uint64_t(cursor_) + count > uint64_t(limit_)) {
    flush();
    writeRaw(count, source);
    return;
  }
  std::memcpy(buffer_ + cursor_, source, count);
  cursor_ += int(count);
}

void Serializer::writeNumber(uint32_t value) {
  // The cursor may pass limit_ by a few bytes after a number; the next write sees that and
  // flushes.
  if (cursor_ >= limit_ && cursor_ > 0) flush();
  cursor_ += datafile::encodeNumber(value, buffer_ + cursor_);
}

uint32_t Serializer::writeDescription(bool measuring, std::string_view text) {
  if (!measuring && !sequential_) {
    // The measuring pass counted the structure area exactly, so it gets a place of that size in
    // space the file's previous state does not use.
    uint32_t size = uint32_t(counter_);
    position_ = allocate(size);
    segmentStart_ = uint32_t(position_);
  }
  // Reset only after the size has been taken from it; from here -1 makes writeRaw write instead of
  // count.
  counter_ = measuring ? 0 : -1;
  writeNumber(0);
  writeNumber(uint32_t(text.size()));
  writeBytes(uint32_t(text.size()), text.data());
  return segmentStart_;
}

// For writing only, since newMap_ is null while reading.
uint32_t Serializer::allocate(uint32_t size) {
  uint32_t position = oldMap_.allocate(size);
  if (position == 0) throw EngineError("the datafile would grow past 4 GB");
  newMap_->markUsed(position, size);
  return position;
}

bool Serializer::markUsed(uint32_t position, uint32_t size) {
  if (writing_) return newMap_->markUsed(position, size);
  if (size == 0) return true;
  // In 64 bits, so that a range running past 4 GB is refused below instead of wrapping to a small
  // end.
  uint64_t end = uint64_t(position) + size;
  auto describe = [](uint64_t from, uint64_t to) {
    return "bytes " + std::to_string(from) + " to " + std::to_string(to - 1);
  };
  if (position < datafile::kHeaderSize || end > FreeSpaceMap::kOpenEnd) {
    fail(describe(position, end) + " lie outside the space a datafile can use");
    return false;
  }
  // Recorded ranges never overlap, so checking the nearest neighbour on each side is enough. Ends
  // are exclusive: with 100 to 200 recorded, a range at 150 fails and one at 200 fits.
  auto next = used_.lower_bound(position);
  if (next != used_.end() && next->first < end) {
    fail(describe(position, end) + " overlap " + describe(next->first, next->second) +
         ", used by another part of the datafile");
    return false;
  }
  if (next != used_.begin()) {
    auto before = std::prev(next);
    if (before->second > position) {
      fail(describe(position, end) + " overlap " + describe(before->first, before->second) +
           ", used by another part of the datafile");
      return false;
    }
  }
  used_.emplace_hint(next, position, uint32_t(end));
  return true;
}

// Gives the map away, so neither allocate nor a writing markUsed may follow.
std::unique_ptr<FreeSpaceMap> Serializer::takeNewMap() {
  if (writing_) return std::move(newMap_);
  // In ascending order every range lies at the start of, or inside, the open-ended last pair.
  auto map = std::make_unique<FreeSpaceMap>();
  for (const auto& [start, end] : used_) map->markUsed(start, end - start);
  used_.clear();
  return map;
}

}  // namespace vek
