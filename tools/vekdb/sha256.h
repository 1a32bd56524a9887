// SHA-256 (FIPS 180-4), for the manifest that pack writes beside the chunks and unpack checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vek::vekdb {

class Sha256 {
 public:
  Sha256();
  void add(std::span<const uint8_t> bytes);
  // The digest of everything added, as 64 lowercase hex digits; the object is spent afterwards.
  std::string hexDigest();

 private:
  void compress(const uint8_t block[64]);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> block_{};
  size_t used_ = 0;
  uint64_t bytes_ = 0;
};

// The digest of bytes, as 64 lowercase hex digits.
std::string sha256Hex(std::span<const uint8_t> bytes);

}  // namespace vek::vekdb
