/*
 * Checks the chunk packer against slow reference answers worked out here, then reads its output
 * back through the decoder. The references try every distance and every way of splitting the input
 * into literals and copies, so match lengths and compressed sizes are compared with true optima.
 * Two of them find the shortest payload: plain enumeration for inputs of a few bytes, and a table
 * over item counts for longer ones. Later tests follow the data outward, from a single framed and
 * scrambled chunk to a whole datafile served from numbered resources by ResourceStream, ending
 * with the size limit the chunk ids impose.
 */
#include "engine/io/chunk_packer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/resource_stream.h"
#include "tests/io/chunk_test_support.h"

namespace vek {
namespace {

using test::bytes;
using test::directoryLikeBytes;
using test::Random;
using test::randomBytes;

// Does copying length bytes from distance back at p reproduce data (the copy may overlap)?
bool copies(const std::vector<uint8_t>& data, size_t p, size_t distance, size_t length) {
  // The bounds come first because the loop reads data[p + k - distance], which would fall before
  // the start if distance exceeded p. A distance of zero would compare each byte with itself and
  // match anything.
  if (distance == 0 || distance > p || distance > kMaxMatchDistance || p + length > data.size()) {
    return false;
  }
  for (size_t k = 0; k < length; ++k) {
    // Comparing within the finished data also covers overlapping copies: with distance 1 and
    // length 3, bytes p + 1 and p + 2 are compared with bytes the copy itself has just produced.
    if (data[p + k] != data[p + k - distance]) return false;
  }
  return true;
}

// The longest copy at p by trying every distance.
int longestByEveryDistance(const std::vector<uint8_t>& data, size_t p) {
  size_t best = 0;
  for (size_t d = 1; d <= std::min(p, size_t(kMaxMatchDistance)); ++d) {
    size_t k = 0;
    while (k < kMaxMatchLength && p + k < data.size() && data[p + k] == data[p + k - d]) ++k;
    best = std::max(best, k);
  }
  // Runs too short to count as a match are reported as 0, the value findLongestMatches uses for no
  // match, so the two results compare directly.
  return best < kMinMatchLength ? 0 : int(best);
}

// Puts a two-byte header before an unscrambled payload and decodes it. Only the stored bit is set;
// the length bits stay zero.
std::vector<uint8_t> expand(const std::vector<uint8_t>& payload, bool stored) {
  std::vector<uint8_t> chunk{static_cast<uint8_t>(stored ? 1 : 0), 0};
  chunk.insert(chunk.end(), payload.begin(), payload.end());
  std::vector<uint8_t> out(kChunkCapacity);
  int32_t got = expandChunk(chunk, out);
  EXPECT_GE(got, 0);
  // A negative result has already been recorded as a failure; it becomes an empty output here,
  // because converting it to size_t would ask for an enormous vector.
  out.resize(got < 0 ? 0 : size_t(got));
  return out;
}

// One two-byte flag word serves up to 16 items, rounded up: 0 items take 0 bytes, 16 take 2 and 17
// take 4.
uint32_t flagBytes(size_t items) {
  return 2 * uint32_t((items + 15) / 16);
}

// The shortest payload over every parse, by enumerating them all (tiny inputs only). Copies of
// every length from 1 to 16 are tried.
uint32_t shortestByEnumeration(const std::vector<uint8_t>& data) {
  uint32_t best = UINT32_MAX;
  std::function<void(size_t, size_t, uint32_t)> walk = [&](size_t p, size_t items, uint32_t cost) {
    // Neither the item bytes nor the flag bytes shrink as the parse goes on, so a branch that
    // already matches the best total cannot beat it. Without this cut the walk would visit every
    // parse to its end.
    if (cost + flagBytes(items) >= best) return;
    if (p == data.size()) {
      best = cost + flagBytes(items);
      return;
    }
    walk(p + 1, items + 1, cost + 1);
    for (size_t length = 1; length <= kMaxMatchLength; ++length) {
      for (size_t d = 1; d <= p; ++d) {
        if (copies(data, p, d, length)) {
          walk(p + length, items + 1, cost + 2);
          // One working distance is enough for each length: a copy costs two bytes whatever its
          // distance and leads to the same next position.
          break;
        }
      }
    }
  };
  walk(0, 0, 0);
  return best;
}

// The shortest payload over every parse, by the fewest item bytes for each exact number of items
// (a formulation independent of the packer's flag-slot states), with copies found by trying
// every distance.
uint32_t shortestByItemCount(const std::vector<uint8_t>& data) {
  const size_t n = data.size();
  // For each position, the copy lengths that some distance can supply. They are collected once
  // because they don't depend on how the parse reached that position.
  std::vector<std::vector<size_t>> lengths(n);
  for (size_t p = 0; p < n; ++p) {
    for (size_t length = 1; length <= kMaxMatchLength; ++length) {
      for (size_t d = 1; d <= std::min(p, size_t(kMaxMatchDistance)); ++d) {
        if (copies(data, p, d, length)) {
          lengths[p].push_back(length);
          break;
        }
      }
    }
  }
  const uint32_t none = UINT32_MAX / 2;
  // least[k][p]: fewest item bytes covering data[0, p) with exactly k items.
  std::vector<std::vector<uint32_t>> least(n + 1, std::vector<uint32_t>(n + 1, none));
  least[0][0] = 0;
  // Row k writes only into row k + 1, so it is final by the time it is read. Every item covers at
  // least one byte, so n items are enough for any parse.
  for (size_t k = 0; k < n; ++k) {
    for (size_t p = 0; p < n; ++p) {
      if (least[k][p] == none) continue;
      least[k + 1][p + 1] = std::min(least[k + 1][p + 1], least[k][p] + 1);
      for (size_t length : lengths[p]) {
        least[k + 1][p + length] = std::min(least[k + 1][p + length], least[k][p] + 2);
      }
    }
  }
  uint32_t best = UINT32_MAX;
  // Flag bytes depend only on the total number of items, so they are added at the end. A parse
  // with fewer item bytes can still lose if it needs another flag word, which is why each count
  // keeps its own minimum.
  for (size_t k = 0; k <= n; ++k) {
    if (least[k][n] != none) best = std::min(best, least[k][n] + flagBytes(k));
  }
  return best;
}

TEST(FindLongestMatches, AgreesWithTryingEveryDistance) {
  Random random(7);
  std::vector<std::vector<uint8_t>> inputs = {
      {},
      bytes("a"),
      bytes("aa"),
      bytes("aaa"),
      bytes("abababababababababababab"),
      bytes(std::string(40, 'z')),
      randomBytes(random, 500, 2),
      randomBytes(random, 2000, 4),
      directoryLikeBytes(random, 6000),
      randomBytes(random, kChunkCapacity, 3),
  };
  // Sources exactly at the window's edge and just past it.
  std::vector<uint8_t> edge = randomBytes(random, kChunkCapacity, 256);
  // Repeats the first 16 bytes exactly kMaxMatchDistance later, the farthest source a copy may
  // use. The next line places another repeat one byte beyond that reach.
  std::copy(edge.begin(), edge.begin() + 16, edge.begin() + kMaxMatchDistance);
  std::copy(edge.begin() + 5000, edge.begin() + 5016, edge.begin() + 5000 + kMaxMatchDistance + 1);
  inputs.push_back(edge);

  for (const std::vector<uint8_t>& data : inputs) {
    std::vector<ChunkMatch> matches = findLongestMatches(data);
    ASSERT_EQ(matches.size(), data.size());
    for (size_t p = 0; p < data.size(); ++p) {
      ASSERT_EQ(int(matches[p].length), longestByEveryDistance(data, p))
          << "size " << data.size() << " at " << p;
      // Several distances may give the same longest length, so the distance isn't compared with a
      // particular one; it only has to reproduce the data.
      if (matches[p].length != 0) {
        ASSERT_TRUE(copies(data, p, matches[p].distance, matches[p].length)) << "at " << p;
      }
    }
  }
  std::vector<ChunkMatch> atEdge = findLongestMatches(edge);
  EXPECT_EQ(int(atEdge[kMaxMatchDistance].length), 16);
  EXPECT_EQ(atEdge[kMaxMatchDistance].distance, kMaxMatchDistance);
  EXPECT_LT(int(atEdge[5000 + kMaxMatchDistance + 1].length), 16);
}

TEST(CompressChunk, NoParseIsShorter) {
  Random random(11);
  // A payload of the right size could still be wrong, so each one is also expanded and compared
  // with its input.
  auto check = [](const std::vector<uint8_t>& data, uint32_t shortest) {
    std::vector<uint8_t> payload = compressChunk(data);
    EXPECT_EQ(payload.size(), shortest) << std::string(data.begin(), data.end());
    EXPECT_EQ(expand(payload, false), data);
  };

  std::vector<std::vector<uint8_t>> tiny = {{},
                                            bytes("a"),
                                            bytes("aa"),
                                            bytes("abab"),
                                            bytes(std::string(14, 'a')),
                                            bytes("abcabcabcabca")};
  for (int i = 0; i < 40; ++i) {
    tiny.push_back(randomBytes(random, 1 + random.below(13), 1 + random.below(3)));
  }
  // Enumeration grows exponentially with the input, so it is kept to inputs of at most 14 bytes;
  // the medium ones use the table.
  for (const std::vector<uint8_t>& data : tiny) check(data, shortestByEnumeration(data));

  std::vector<std::vector<uint8_t>> medium = {bytes(std::string(200, 'a')),
                                              bytes("the cat sat on the mat with the hat; the "
                                                    "rat sat on the cat and the bat on the rat")};
  for (int i = 0; i < 30; ++i) {
    // Every third input draws from all 256 byte values and is mostly literals; the others use 2 to
    // 5 values, which gives many competing copies.
    uint32_t alphabet = i % 3 == 0 ? 256 : 2 + random.below(4);
    medium.push_back(randomBytes(random, 17 + random.below(180), alphabet));
  }
  for (int i = 0; i < 10; ++i) medium.push_back(directoryLikeBytes(random, 30 + random.below(220)));
  // 15, 16 and 17 items: the flag word that a 17th item would need.
  for (size_t size : {15, 16, 17, 18, 31, 32, 33}) {
    std::vector<uint8_t> data(size);
    // The values repeat after 13 bytes, so from index 13 on a copy from 13 back becomes possible.
    for (size_t k = 0; k < size; ++k) data[k] = static_cast<uint8_t>(k % 13);
    medium.push_back(data);
  }
  for (const std::vector<uint8_t>& data : medium) check(data, shortestByItemCount(data));
}

// For 20 equal bytes, the first is a literal and the other 19 need two copies, since one covers at
// most 16: 2 flag bytes + 1 + 2 + 2 = 7.
TEST(CompressChunk, CountsFlagWordsExactly) {
  // One literal and two copies, one flag word.
  EXPECT_EQ(compressChunk(bytes(std::string(20, 'a'))).size(), 7u);
  // 17 different bytes: a second flag word for the 17th literal.
  std::vector<uint8_t> distinct(17);
  for (size_t k = 0; k < distinct.size(); ++k) distinct[k] = static_cast<uint8_t>(k);
  EXPECT_EQ(compressChunk(distinct).size(), 2u + 16 + 2 + 1);
}

TEST(PackChunk, KeepsTheShorterFormScrambledBehindItsHeader) {
  Random random(3);
  struct Case {
    std::vector<uint8_t> data;
    bool stored;
  } cases[] = {
      {{}, true},
      {bytes("ab"), true},  // 4 bytes compressed against 2 stored
      {randomBytes(random, 3000, 256), true},
      {bytes(std::string(20, 'a')), false},
      {directoryLikeBytes(random, kChunkCapacity), false},
      {std::vector<uint8_t>(kChunkCapacity, 0), false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so the check fails if packChunk leaves the
    // flag unwritten.
    bool stored = !c.stored;
    std::vector<uint8_t> resource = packChunk(c.data, &stored);
    EXPECT_EQ(stored, c.stored) << c.data.size();
    ASSERT_GE(resource.size(), 2u);
    uint32_t header = resource[0] | (resource[1] << 8);
    EXPECT_EQ(header & 1, c.stored ? 1u : 0u);
    // The length in the header counts the two header bytes too. Stored "ab" makes a 4-byte
    // resource, so its header is 4 * 2 + 1 = 9.
    EXPECT_EQ(header >> 1, resource.size());
    std::vector<uint8_t> payload(resource.begin() + 2, resource.end());
    // The same call scrambles and unscrambles, as frame() in the test support relies on, so
    // applying it once more restores the payload.
    descrambleSpan(0, 0, payload.data(), static_cast<uint16_t>(payload.size()));
    if (c.stored)
      EXPECT_EQ(payload, c.data);
    else
      EXPECT_LT(payload.size(), c.data.size());
    EXPECT_EQ(expand(payload, c.stored), c.data);
  }
  EXPECT_THROW(packChunk(std::vector<uint8_t>(kChunkCapacity + 1)), EngineError);
}

class PackDatafileTest : public ::testing::Test {
 protected:
  test::InstalledRoutine routine;
};

TEST_F(PackDatafileTest, PacksAndReadsBackThroughTheStream) {
  Random random(5);
  std::vector<uint8_t> datafile = directoryLikeBytes(random, 34567);
  std::vector<uint8_t> noise = randomBytes(random, 12000, 256);  // stays stored
  // Offset 20000 is a chunk boundary, so the third chunk is noise throughout. The remaining 2000
  // bytes of noise share the fourth chunk with compressible data, which still packs. The total of
  // 46567 bytes makes five chunks.
  datafile.insert(datafile.begin() + 20000, noise.begin(), noise.end());

  PackStats stats;
  std::vector<std::vector<uint8_t>> packed = packDatafile(datafile, &stats);
  ASSERT_EQ(packed.size(), 5u);
  EXPECT_EQ(stats.datafileBytes, datafile.size());
  EXPECT_EQ(stats.chunks, 5u);
  EXPECT_EQ(stats.storedChunks, 1u);  // the 10000 bytes of noise from 20000 to 30000
  uint64_t payload = 0;
  // Each resource begins with a two-byte header that payloadBytes leaves out.
  for (const std::vector<uint8_t>& r : packed) payload += r.size() - 2;
  EXPECT_EQ(stats.payloadBytes, payload);
  EXPECT_LT(stats.payloadBytes, datafile.size());

  MemoryResources resources;
  for (size_t i = 0; i < packed.size(); ++i) {
    resources.add(resource_type::kRcData, static_cast<uint16_t>(kFirstChunkId + i), packed[i]);
  }
  // The steps read byte by byte, in pieces that straddle chunk boundaries, exactly one chunk at a
  // time, and everything in one request.
  for (uint32_t step : {1u, 999u, 10000u, 100000u}) {
    ResourceStream stream(resources, kFirstChunkId);
    std::vector<uint8_t> back;
    std::vector<uint8_t> buffer(step);
    while (uint32_t got = stream.read(buffer.data(), step)) {
      back.insert(back.end(), buffer.begin(), buffer.begin() + got);
    }
    EXPECT_EQ(back, datafile) << "step " << step;
  }
}

TEST_F(PackDatafileTest, ChunkBoundaries) {
  for (size_t size : {size_t(0), size_t(1), size_t(kChunkCapacity), size_t(kChunkCapacity + 1)}) {
    std::vector<uint8_t> datafile(size);
    for (size_t k = 0; k < size; ++k) datafile[k] = static_cast<uint8_t>(k * k >> 3);
    PackStats stats;
    std::vector<std::vector<uint8_t>> packed = packDatafile(datafile, &stats);
    // Division rounded up: sizes 0, 1, 10000 and 10001 give 0, 1, 1 and 2 chunks.
    EXPECT_EQ(packed.size(), (size + kChunkCapacity - 1) / kChunkCapacity) << size;
    EXPECT_EQ(stats.chunks, packed.size());
    MemoryResources resources;
    for (size_t i = 0; i < packed.size(); ++i) {
      resources.add(resource_type::kRcData, static_cast<uint16_t>(kFirstChunkId + i), packed[i]);
    }
    ResourceStream stream(resources, kFirstChunkId);
    // One byte more than the datafile holds, so the single read must cross any chunk boundary and
    // then stop at the end with the true size, instead of merely filling the buffer.
    std::vector<uint8_t> back(size + 1);
    EXPECT_EQ(stream.read(back.data(), static_cast<uint32_t>(back.size())), size);
    back.resize(size);
    EXPECT_EQ(back, datafile);
  }
}

// The ids 100 to 65535 carry 65436 chunks: a datafile one byte past them is refused by its size.
TEST(CheckPackable, RefusesWhatTheChunkIdsCannotCarry) {
  EXPECT_EQ(kMaxPackedDatafileBytes, uint64_t{65436} * kChunkCapacity);
  EXPECT_NO_THROW(checkPackable(kMaxPackedDatafileBytes));
  try {
    checkPackable(kMaxPackedDatafileBytes + 1);
    // Reached only when nothing was thrown, so a silently accepted size fails the test.
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(),
                 "the datafile is 654360001 bytes; the embedded chunks 100 to 65535 carry at most "
                 "654360000 bytes (10000 a chunk)");
  }
}

}  // namespace
}  // namespace vek
