#include "fuzz/checks/resource_chunks_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/io/chunk_codec.h"
#include "engine/io/chunk_packer.h"
#include "engine/io/resource_provider.h"
#include "engine/io/resource_stream.h"
#include "fuzz/checks/fuzz_input.h"

namespace vek::fuzz {
namespace {

// Lengths written by resourceChunksInput stop one below this, so a long resource is cut rather
// than taken for a gap.
constexpr uint16_t kLeftOut = 0xFFFF;
constexpr size_t kMaxResources = 200;
// Brute-force optimal parses are cheap only for short pieces.
constexpr size_t kOptimalityPrefix = 200;
// Three chunks' worth of the raw input are packed, which is enough to cross chunk boundaries.
constexpr size_t kMaxPacked = 3 * kChunkCapacity;

using Bytes = std::vector<uint8_t>;

// The chunks as the format describes them, decoded without any of the reader's machinery. A
// chunk that breaks a rule of the format ends the data, and none of its bytes are delivered.
Bytes referenceDecode(const std::vector<std::optional<Bytes>>& resources) {
  Bytes out;
  for (const std::optional<Bytes>& resource : resources) {
    if (!resource || resource->size() < 2) break;
    const Bytes& r = *resource;
    // The low bit of the header marks a stored chunk and the rest is the size, header included:
    // 0x0B 0x00 gives 11 >> 1 = 5, so 3 payload bytes. Bytes of the resource beyond that size are
    // ignored.
    size_t n = size_t(r[0] | (r[1] << 8)) >> 1;
    if (n < 2 || n > r.size()) break;
    Bytes payload(r.begin() + 2, r.begin() + ptrdiff_t(n));
    size_t m = payload.size();
    // Undoes the scrambling by swapping bytes from both ends and masking each. The middle byte of
    // an odd payload is never touched: with m = 3 only bytes 0 and 2 change.
    for (size_t i = 0; i < m / 2; ++i) {
      uint8_t front = payload[i];
      payload[i] = payload[m - 1 - i] ^ kScrambleMask;
      payload[m - 1 - i] = front ^ kScrambleMask;
    }
    Bytes chunk;
    bool intact = true;
    if (r[0] & 1) {
      intact = m <= kChunkCapacity;
      chunk = payload;
    } else {
      size_t at = 0;
      while (intact && at < m) {
        if (at + 2 > m) {
          intact = false;
          break;
        }
        unsigned flags = payload[at] | (payload[at + 1] << 8);
        at += 2;
        // The lowest flag belongs to the first item. The payload may end in the middle of a flag
        // word, and the flags left over then mean nothing.
        for (int item = 0; item < 16 && at < m && intact; ++item, flags >>= 1) {
          if ((flags & 1) == 0) {
            chunk.push_back(payload[at++]);
          } else if (at + 2 > m) {
            intact = false;
          } else {
            // The low four bits hold the length less one, the high four the top of the distance:
            // 0x05 0x03 copies 6 bytes from 3 back.
            size_t length = (payload[at] & 15) + 1;
            size_t distance = (size_t(payload[at] >> 4) << 8) | payload[at + 1];
            at += 2;
            if (distance == 0 || distance > chunk.size()) {
              intact = false;
            } else {
              // Copying has to go byte by byte, because a reference may reach into its own output;
              // after "abc", length 6 at distance 3 gives "abcabcabc".
              for (size_t k = 0; k < length; ++k) chunk.push_back(chunk[chunk.size() - distance]);
            }
          }
          if (chunk.size() > kChunkCapacity) intact = false;
        }
      }
    }
    if (!intact) break;
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// Bits 0 to 2 of the plan choose the size of even reads and bits 3 to 5 that of odd ones: 0x13
// alternates 1000 and 16 bytes.
uint32_t readStep(uint8_t plan, size_t index) {
  static const uint32_t kSteps[8] = {1, 3, 16, 1000, 9999, 10000, 10001, 65536};
  return kSteps[index % 2 == 0 ? plan & 7 : (plan >> 3) & 7];
}

// What a stream delivered: the bytes up to the end of the data, those of one read after the end,
// and each read's count with the next id after it.
struct Reading {
  Bytes bytes;
  Bytes after;
  std::vector<uint32_t> reads;
  bool operator==(const Reading&) const = default;
};

// Reads everything the stream delivers as the plan says, then once more after the end.
Reading readThrough(ResourceProvider& resources, uint8_t plan, unsigned threads = 1) {
  ResourceStream stream(resources, kFirstChunkId, threads);
  Reading out;
  Bytes buffer(65536);
  for (size_t index = 0;; ++index) {
    if (plan & 0x40) {
      uint32_t before = stream.nextResourceId();
      FUZZ_CHECK(stream.read(buffer.data(), 0) == 0, "a read of 0 bytes delivered something");
      FUZZ_CHECK(stream.nextResourceId() == before, "a read of 0 bytes loaded a resource");
    }
    uint32_t step = (plan & 0x80) ? 65536 : readStep(plan, index);
    uint32_t got = stream.read(buffer.data(), step);
    FUZZ_CHECK(got <= step, "a read delivered more than was asked");
    out.reads.insert(out.reads.end(), {got, stream.nextResourceId()});
    out.bytes.insert(out.bytes.end(), buffer.begin(), buffer.begin() + got);
    if (got < step) break;
  }
  // A read after the end tries the next id, which may lie past a gap: it must not fail.
  uint32_t got = stream.read(buffer.data(), 1000);
  FUZZ_CHECK(got <= 1000, "a read after the end delivered too much");
  out.reads.insert(out.reads.end(), {got, stream.nextResourceId()});
  out.after.assign(buffer.begin(), buffer.begin() + got);
  return out;
}

// The fewest payload bytes of any parse of data into literals and back-references, flag words
// included, found by trying every distance at every position.
size_t optimalPayloadSize(std::span<const uint8_t> data) {
  // Works forward over the positions, keeping the item count modulo 16 because each sixteenth item
  // opens a new two-byte flag word. One byte costs 3 (flag word and literal); "aaaa" costs 5, a
  // literal and one reference of length 3. Empty data costs 0.
  const size_t n = data.size();
  constexpr size_t kUnreached = SIZE_MAX;
  // cost[p][s]: the cheapest parse of the first p bytes whose item count is s modulo 16.
  std::vector<std::array<size_t, 16>> cost(n + 1);
  for (auto& slots : cost) slots.fill(kUnreached);
  cost[0][0] = 0;
  for (size_t p = 0; p < n; ++p) {
    size_t longest = 0;
    for (size_t d = 1; d <= std::min<size_t>(p, kMaxMatchDistance); ++d) {
      // The match may run past p into bytes it would itself produce, as the decoder allows. Only
      // the longest matters, since each shorter length works at the same distance.
      size_t k = 0;
      while (k < kMaxMatchLength && p + k < n && data[p + k] == data[p + k - d]) ++k;
      longest = std::max(longest, k);
    }
    for (size_t s = 0; s < 16; ++s) {
      if (cost[p][s] == kUnreached) continue;
      size_t base = cost[p][s] + (s == 0 ? 2 : 0);
      size_t next = (s + 1) % 16;
      cost[p + 1][next] = std::min(cost[p + 1][next], base + 1);
      for (size_t length = 1; length <= longest; ++length) {
        cost[p + length][next] = std::min(cost[p + length][next], base + 2);
      }
    }
  }
  return *std::min_element(cost[n].begin(), cost[n].end());
}

void checkPacking(std::span<const uint8_t> data, uint8_t plan) {
  std::vector<Bytes> packed = packDatafile(data);
  size_t chunks = (data.size() + kChunkCapacity - 1) / kChunkCapacity;
  FUZZ_CHECK(packed.size() == chunks, "packDatafile made " + std::to_string(packed.size()) +
                                          " chunks for " + std::to_string(data.size()) + " bytes");
  MemoryResources resources;
  for (size_t i = 0; i < packed.size(); ++i) {
    FUZZ_CHECK(
        packed[i].size() <= 2 + std::min<size_t>(kChunkCapacity, data.size() - i * kChunkCapacity),
        "a packed chunk is longer than its stored form");
    resources.add(resource_type::kRcData, static_cast<uint16_t>(kFirstChunkId + i), packed[i]);
  }
  Bytes back = readThrough(resources, plan).bytes;
  FUZZ_CHECK(back.size() == data.size() && std::equal(back.begin(), back.end(), data.begin()),
             "packed chunks read back differently (" + std::to_string(data.size()) +
                 " bytes packed, " + std::to_string(back.size()) + " read)");

  std::span<const uint8_t> piece = data.first(std::min(data.size(), kOptimalityPrefix));
  size_t best = optimalPayloadSize(piece);
  size_t made = compressChunk(piece).size();
  FUZZ_CHECK(made == best, "compressChunk made " + std::to_string(made) + " bytes of " +
                               std::to_string(piece.size()) + " where " + std::to_string(best) +
                               " suffice");
}

}  // namespace

std::vector<uint8_t> resourceChunksInput(const std::vector<std::vector<uint8_t>>& resources,
                                         uint8_t readPlan) {
  Bytes input{readPlan};
  for (const Bytes& r : resources) {
    size_t n = std::min<size_t>(r.size(), kLeftOut - 1);
    input.push_back(static_cast<uint8_t>(n));
    input.push_back(static_cast<uint8_t>(n >> 8));
    input.insert(input.end(), r.begin(), r.begin() + ptrdiff_t(n));
  }
  return input;
}

void checkResourceChunks(std::span<const uint8_t> input) {
  setUnscrambleRoutine(descrambleSpan);
  InputReader in(input);
  uint8_t plan = in.byte();
  std::vector<std::optional<Bytes>> resources;
  MemoryResources provider;
  while (!in.done() && resources.size() < kMaxResources) {
    uint16_t length = in.word();
    if (length == kLeftOut) {
      resources.emplace_back();
      continue;
    }
    std::span<const uint8_t> bytes = in.take(length);
    resources.emplace_back(Bytes(bytes.begin(), bytes.end()));
    provider.add(resource_type::kRcData,
                 static_cast<uint16_t>(kFirstChunkId + resources.size() - 1), *resources.back());
  }

  Bytes expected = referenceDecode(resources);
  Reading alone = readThrough(provider, plan);
  FUZZ_CHECK(alone.bytes == expected, "the stream delivered " + std::to_string(alone.bytes.size()) +
                                          " bytes where the chunks decode to " +
                                          std::to_string(expected.size()));
  // The same with the chunks expanded on worker threads, read after read.
  Reading parallel = readThrough(provider, plan, 3);
  FUZZ_CHECK(parallel == alone, "with worker threads the stream delivered " +
                                    std::to_string(parallel.bytes.size()) + " bytes in " +
                                    std::to_string(parallel.reads.size() / 2) +
                                    " reads where alone " + std::to_string(alone.bytes.size()) +
                                    " in " + std::to_string(alone.reads.size() / 2));

  checkPacking(expected, plan);
  checkPacking(input.first(std::min(input.size(), kMaxPacked)), static_cast<uint8_t>(plan ^ 0x2D));
}

}  // namespace vek::fuzz
