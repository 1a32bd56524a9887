// The framing, scramble and compressed form of the embedded datafile's chunks, shared by the
// reader (ResourceStream) and the builder (chunk_packer). One chunk is one raw-data resource:
//
//   header word H (little-endian): bit 0 = stored flag, bits 1-15 = n, the meaningful bytes of
//   the resource including the header; then n - 2 bytes of scrambled payload; then any padding.
//
// The unscrambled payload of a stored chunk is the data itself; that of a compressed chunk is a
// run of groups, each a little-endian flag word followed by up to 16 items, bit j describing item
// j: 0 = one literal byte, 1 = a back-reference b0 b1 copying (b0 & 15) + 1 bytes from
// ((b0 >> 4) << 8 | b1) bytes back in this chunk's own output.
#pragma once

#include <cstdint>
#include <span>

namespace vek {

// The one-byte mask of the scramble; builder and reader must agree on it.
constexpr uint8_t kScrambleMask = 0xA7;
// Expanded bytes of one chunk at most: the size of the reader's buffer.
constexpr uint32_t kChunkCapacity = 10000;
// n is 15 bits wide, so a resource carries at most this many meaningful bytes.
constexpr uint32_t kMaxChunkBytes = 32767;
constexpr uint32_t kMaxPayloadBytes = kMaxChunkBytes - 2;
// The chunks are numbered consecutively from here.
constexpr uint16_t kFirstChunkId = 100;

// Back-reference limits of the compressed form.
constexpr uint32_t kMinMatchLength = 2;  // a copy of 1 costs more than the literal
constexpr uint32_t kMaxMatchLength = 16;
constexpr uint32_t kMaxMatchDistance = 4095;
constexpr uint32_t kItemsPerGroup = 16;

// The interface of the routine that unscrambles a resource's payload in place. Arguments: a
// reserved 0, the id of the resource being loaded, the payload and its length.
using UnscrambleRoutine = void (*)(uint16_t reserved, uint16_t resourceId, uint8_t* data,
                                   uint16_t length);

// Scrambles or unscrambles (the operation is its own inverse) length bytes in place: the span is
// reversed and every byte combined with kScrambleMask, except the middle byte of an odd length,
// which stays where it is unmasked. The first two arguments are those of the unscrambling
// routine's interface (a reserved 0 and the resource id) and are ignored.
void descrambleSpan(uint16_t reserved, uint16_t resourceId, uint8_t* data, uint16_t length);

// Expands one unscrambled chunk into out. chunk holds the n meaningful bytes: byte 0 is the stored
// flag (0 or 1), byte 1 is ignored, the payload follows. Returns the number of bytes written, or
// -1 when the chunk is damaged: a header shorter than two bytes, stored data longer than out, or a
// compressed payload that would write past out, copy from before the start of its own output
// (distance 0 or beyond the bytes produced so far) or read past its end (a flag word or a
// back-reference cut off by the end). out is left with unspecified contents on failure.
int32_t expandChunk(std::span<const uint8_t> chunk, std::span<uint8_t> out);

// What the reader does with one chunk it has copied out of its resource (the n meaningful bytes,
// the header word reduced to its stored flag): unscrambles the payload in place with routine, then
// expands it into out. The result is that of expandChunk.
int32_t unscrambleAndExpand(UnscrambleRoutine routine, uint16_t resourceId,
                            std::span<uint8_t> chunk, std::span<uint8_t> out);

}  // namespace vek
