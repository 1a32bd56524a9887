// Byte streams for the tests and fuzz checks that load and write datafiles: one that only reads
// forward, as the embedded resources do, one that only takes bytes, as a commit to a stream
// needs, and a file in memory that counts what it is asked for. Header-only, without GoogleTest,
// so that the fuzz targets use them too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/file.h"
#include "engine/io/memory_file.h"

namespace vek::test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Two hex digits a byte, separated by spaces: "61 62".
inline std::string hex(std::string_view bytes) {
  std::string out;
  char two[4];
  for (unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02X ", b);
    out += two;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

inline std::string hex(const Bytes& bytes) {
  return hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A stream that delivers its bytes forward only and counts what it gave; what is written to it
// goes on after what was written before.
class ForwardStream : public File {
 public:
  explicit ForwardStream(Bytes bytes) : bytes_(std::move(bytes)) {}

  uint32_t read(void* buffer, uint32_t count) override {
    const size_t n = std::min<size_t>(count, bytes_.size() - at_);
    if (n != 0) std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<uint32_t>(n);
  }
  void write(const void* buffer, uint32_t count) override {
    written.append(static_cast<const char*>(buffer), count);
  }
  size_t delivered() const { return at_; }

  std::string written;

 private:
  Bytes bytes_;
  size_t at_ = 0;
};

// A stream that only takes bytes.
class SinkStream : public File {
 public:
  uint32_t read(void*, uint32_t) override { return 0; }
  void write(const void* buffer, uint32_t count) override {
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), in, in + count);
  }

  Bytes bytes;
};

// A file in memory that counts its reads, the bytes they gave and its seeks.
class CountingFile : public MemoryFile {
 public:
  using MemoryFile::MemoryFile;
  uint32_t read(void* buffer, uint32_t count) override {
    ++reads;
    const uint32_t n = MemoryFile::read(buffer, count);
    bytesRead += n;
    return n;
  }
  void seek(uint32_t position) override {
    ++seeks;
    MemoryFile::seek(position);
  }

  int reads = 0;
  int seeks = 0;
  uint32_t bytesRead = 0;
};

}  // namespace vek::test
