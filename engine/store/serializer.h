// The buffered reader and writer of a datafile's structure area, used by one load or one commit
// and then discarded. It also carries Column bytes in the sequential layout, counts bytes instead
// of writing them during a commit's measuring pass, and builds the free-space map of the datafile
// it reads or writes: which byte ranges the new state uses.
//
// Reading never goes past the data: the first problem (the data ending, a jump without a listed
// continuation position, ranges that overlap) is recorded as the failure, after which every read
// gives false or 0 and nothing more is read. Write, seek and read errors of the file or stream are
// the FileErrors they raise.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/datafile_format.h"

namespace vek {

class File;
class FileIo;
class FreeSpaceMap;

class Serializer {
 public:
  static constexpr int kBufferSize = 1024;
  // Writes stop filling the buffer here, so that a number of up to 5 bytes always fits after one
  // check of the cursor.
  static constexpr int kWriteLimit = kBufferSize - datafile::kMaxNumberBytes;

  // Works on file's own file, or on stream (read or written forward only) when one is given.
  // oldMap is the map of the file as it was before this commit: where a commit may place what it
  // writes. Starts in the sequential layout, with a fresh new map.
  Serializer(FileIo& file, FreeSpaceMap& oldMap, File* stream, bool writing);
  ~Serializer();
  Serializer(const Serializer&) = delete;
  Serializer& operator=(const Serializer&) = delete;

  // Sequential: bytes are read and written in one forward pass, Column bytes inline. Random
  // access: every raw read or write first seeks the file to the serializer's position.
  bool isSequential() const { return sequential_; }
  void setSequential(bool sequential) { sequential_ = sequential; }
  bool isMeasuring() const { return counter_ >= 0; }
  bool isWriting() const { return writing_; }

  // Reading. Each returns false, 0 or an empty text once the data has failed.
  bool readBytes(uint32_t count, void* destination);
  // A variable-length number, reduced modulo 2^32. A first byte 0x00 jumps to the next listed
  // continuation position and reads the number on from there.
  uint32_t readNumber();
  // The continuation list, then the description: at start, or where reading stands when start
  // is 0. Refuses descriptions past 32767 bytes, and continuation lists in the sequential layout,
  // which cannot seek to them.
  std::string readDescription(uint32_t start);
  // Marks the structure bytes read since the last continuation jump as used.
  void closeSegment();
  // The datafile offset of the next byte to be read or written through the buffer.
  uint64_t offset() const;

  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // Records reason unless a failure is already recorded; stops all further reading.
  void fail(std::string reason);

  // Writing.
  void writeBytes(uint32_t count, const void* source);
  void writeNumber(uint32_t value);
  void flush();
  // The empty continuation list, the length and the text. In the real pass of a random-access
  // commit the structure area first gets a place of the size the measuring pass counted. Returns
  // the offset where the structure area starts (0 in the sequential layout).
  uint32_t writeDescription(bool measuring, std::string_view text);
  // The bytes counted by the measuring pass so far.
  int64_t counted() const { return counter_; }

  // A first-fit place of size bytes from the old map, marked used in the new one. Refused with
  // EngineError when the datafile would pass the 32-bit offsets.
  uint32_t allocate(uint32_t size);
  // Records that the new state uses position to position + size. While reading, a range that
  // overlaps one already recorded (or the header) fails the data and returns false.
  bool markUsed(uint32_t position, uint32_t size);

  // The map of what the new state uses; called once, at the end.
  std::unique_ptr<FreeSpaceMap> takeNewMap();

 private:
  int readByte();
  uint32_t readRaw(uint32_t count, void* destination);
  void writeRaw(uint32_t count, const void* source);
  void failAtEnd();

  uint8_t buffer_[kBufferSize];
  int cursor_ = 0;
  int limit_ = 0;
  // Offset of the next raw read or write; 64 bits so that a long sequential stream cannot wrap it.
  uint64_t position_ = 0;
  // -1 while writing for real; the bytes counted so far in a measuring pass.
  int64_t counter_ = -1;
  File* stream_;
  FileIo& file_;
  FreeSpaceMap& oldMap_;
  // While writing, the map of the new state. While reading, the used ranges are collected in
  // used_ (start to end) instead, so that overlaps are found exactly, and the map is built from
  // them at the end.
  std::unique_ptr<FreeSpaceMap> newMap_;
  std::map<uint32_t, uint32_t> used_;
  uint32_t segmentStart_ = 0;
  std::vector<uint32_t> pending_;
  size_t nextPending_ = 0;
  std::string failure_;
  bool writing_;
  bool sequential_ = true;
};

}  // namespace vek
