// The builder's side of the embedded datafile's chunks: cuts a datafile into chunks of at most
// kChunkCapacity bytes, gives each the shortest compressed form the format allows (or the stored
// form when that is no longer), scrambles it, frames it as a resource and writes the resources
// out as chunk files that FolderResources and ResourceStream read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/io/chunk_codec.h"

namespace vek {

// The longest back-reference available at one position of a chunk: length 0 when there is none
// of at least kMinMatchLength, otherwise up to kMaxMatchLength bytes at distance 1 to
// kMaxMatchDistance, the source starting inside the chunk before the position (it may run on into
// the bytes being produced).
struct ChunkMatch {
  uint8_t length = 0;
  uint16_t distance = 0;
};

// The longest back-reference at every position of data, found through a sorted index of the
// chunk's positions rather than by trying every distance.
std::vector<ChunkMatch> findLongestMatches(std::span<const uint8_t> data);

// The unscrambled compressed payload of data (at most kChunkCapacity bytes, else EngineError):
// among all parses into literals and back-references, one with the fewest payload bytes, flag
// words included.
std::vector<uint8_t> compressChunk(std::span<const uint8_t> data);

// One chunk as resource bytes: header word, then the scrambled payload of whichever form is
// shorter (the stored one on a tie). data is at most kChunkCapacity bytes, else EngineError.
// stored, when given, receives which form was chosen.
std::vector<uint8_t> packChunk(std::span<const uint8_t> data, bool* stored = nullptr);

struct PackStats {
  uint64_t datafileBytes = 0;
  uint32_t chunks = 0;
  uint32_t storedChunks = 0;
  // The payloads alone, without the two header bytes of each resource.
  uint64_t payloadBytes = 0;
};

// The largest datafile the embedded chunks carry: kChunkCapacity bytes under each resource id from
// kFirstChunkId to 65535.
constexpr uint64_t kMaxPackedDatafileBytes = uint64_t{0x10000 - kFirstChunkId} * kChunkCapacity;

// Refuses a datafile of datafileBytes that the chunks cannot carry with an EngineError that says
// how large a datafile may be; checked from the size alone, before any byte is read.
void checkPackable(uint64_t datafileBytes);

// The resources of a whole datafile, in id order from kFirstChunkId: consecutive chunks of
// kChunkCapacity bytes (the last one shorter), each packed with packChunk. An empty datafile needs
// none; one past kMaxPackedDatafileBytes is refused (checkPackable). Fills stats when given.
std::vector<std::vector<uint8_t>> packDatafile(std::span<const uint8_t> datafile,
                                               PackStats* stats = nullptr);

// Writes resources as chunk files FOLDER/100.bin, 101.bin, ... (creating the folder), then
// removes the chunk files with higher ids left from an earlier, longer datafile, so that the run
// read back ends where this one does. All chunks are written to temporary files first and renamed
// into place only when every one is complete. Raises FileError on a failure and EngineError when
// the ids would pass 65535. Other files in the folder are left alone.
void writeChunkFiles(const std::filesystem::path& folder,
                     const std::vector<std::vector<uint8_t>>& resources,
                     uint16_t firstId = kFirstChunkId);

}  // namespace vek
