#include "engine/io/chunk_codec.h"

#include <cstring>

namespace vek {

void descrambleSpan(uint16_t, uint16_t, uint8_t* data, uint16_t length) {
  if (length == 0) return;
  uint8_t* i = data;
  uint8_t* j = data + length - 1;
  // Eight bytes from each end at a time while the two blocks do not meet: each block, reversed
  // and masked, goes to the other end.
  constexpr uint64_t kMask8 = 0x0101010101010101ull * kScrambleMask;
  while (j - i >= 15) {
    uint64_t front, back;
    std::memcpy(&front, i, 8);
    std::memcpy(&back, j - 7, 8);
    front = __builtin_bswap64(front) ^ kMask8;
    back = __builtin_bswap64(back) ^ kMask8;
    std::memcpy(i, &back, 8);
    std::memcpy(j - 7, &front, 8);
    i += 8;
    j -= 8;
  }
  while (i < j) {
    uint8_t front = *i;
    *i = static_cast<uint8_t>(*j ^ kScrambleMask);
    *j = static_cast<uint8_t>(front ^ kScrambleMask);
    ++i;
    --j;
  }
}

namespace {

// Decodes a compressed payload. Every bound is checked before the byte is touched: the chunk
// comes from outside and may be damaged or made to attack the reader.
int32_t expandCompressed(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
  // A group of 16 items takes at most 32 bytes after its flag word and writes at most 16 x 16
  // bytes; with that much room on both sides, only the distances need checking.
  constexpr size_t kGroupIn = 2 + 2 * kItemsPerGroup;
  constexpr size_t kGroupOut = kItemsPerGroup * kMaxMatchLength;
  size_t inPos = 0;
  size_t outPos = 0;
  while (inSize - inPos >= kGroupIn && outSize - outPos >= kGroupOut) {
    uint32_t flags = in[inPos] | (uint32_t(in[inPos + 1]) << 8);
    inPos += 2;
    for (uint32_t item = 0; item < kItemsPerGroup; ++item, flags >>= 1) {
      if ((flags & 1) == 0) {
        out[outPos++] = in[inPos++];
        continue;
      }
      uint8_t b0 = in[inPos];
      uint8_t b1 = in[inPos + 1];
      inPos += 2;
      size_t length = (b0 & 15u) + 1;
      size_t distance = (size_t(b0 >> 4) << 8) | b1;
      if (distance == 0 || distance > outPos) return -1;
      uint8_t* to = out + outPos;
      const uint8_t* from = to - distance;
      if (distance >= kMaxMatchLength) {
        // No overlap within the longest copy: move 16 bytes, of which length count.
        std::memcpy(to, from, kMaxMatchLength);
      } else {
        for (size_t k = 0; k < length; ++k) to[k] = from[k];
      }
      outPos += length;
    }
  }
  while (inPos < inSize) {
    if (inSize - inPos < 2) return -1;  // half a flag word
    uint32_t flags = in[inPos] | (uint32_t(in[inPos + 1]) << 8);
    inPos += 2;
    for (uint32_t item = 0; item < kItemsPerGroup && inPos < inSize; ++item, flags >>= 1) {
      if ((flags & 1) == 0) {
        if (outPos >= outSize) return -1;
        out[outPos++] = in[inPos++];
        continue;
      }
      if (inSize - inPos < 2) return -1;  // back-reference cut off by the end
      uint8_t b0 = in[inPos];
      uint8_t b1 = in[inPos + 1];
      inPos += 2;
      size_t length = (b0 & 15u) + 1;
      size_t distance = (size_t(b0 >> 4) << 8) | b1;
      if (distance == 0 || distance > outPos) return -1;
      if (length > outSize - outPos) return -1;
      // Byte by byte and front to back: the copy may overlap the bytes it produces.
      const uint8_t* from = out + outPos - distance;
      for (size_t k = 0; k < length; ++k) out[outPos + k] = from[k];
      outPos += length;
    }
  }
  return static_cast<int32_t>(outPos);
}

}  // namespace

int32_t expandChunk(std::span<const uint8_t> chunk, std::span<uint8_t> out) {
  if (chunk.size() < 2 || chunk.size() > kMaxChunkBytes) return -1;
  const uint8_t* payload = chunk.data() + 2;
  size_t payloadSize = chunk.size() - 2;
  if (chunk[0] & 1) {
    if (payloadSize > out.size()) return -1;
    if (payloadSize != 0) std::memcpy(out.data(), payload, payloadSize);
    return static_cast<int32_t>(payloadSize);
  }
  return expandCompressed(payload, payloadSize, out.data(), out.size());
}

int32_t unscrambleAndExpand(UnscrambleRoutine routine, uint16_t resourceId,
                            std::span<uint8_t> chunk, std::span<uint8_t> out) {
  if (chunk.size() < 2 || chunk.size() > kMaxChunkBytes) return -1;
  routine(0, resourceId, chunk.data() + 2, static_cast<uint16_t>(chunk.size() - 2));
  return expandChunk(chunk, out);
}

}  // namespace vek
