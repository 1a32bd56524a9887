// A File held in memory: a growable byte vector with a position. Used for in-memory commits and by
// tests; owns its bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/io/file.h"

namespace vek {

class MemoryFile : public File {
 public:
  MemoryFile() = default;
  explicit MemoryFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  uint32_t read(void* buffer, uint32_t count) override;
  void write(const void* buffer, uint32_t count) override;
  void seek(uint32_t position) override { position_ = position; }
  uint32_t position() override { return position_; }
  uint32_t length() override { return static_cast<uint32_t>(bytes_.size()); }
  void setLength(uint32_t length) override { bytes_.resize(length); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t position_ = 0;
};

}  // namespace vek
