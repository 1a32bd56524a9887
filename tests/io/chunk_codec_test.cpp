// The chunk codec's decoder and scramble against plain byte-at-a-time versions of the same rules:
// the decoder handles whole groups with the room checked once, so every kind of chunk (sound,
// cut short, pointing before its start, writing past the buffer) must come out the same.
#include "engine/io/chunk_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/io/chunk_packer.h"
#include "tests/io/chunk_test_support.h"

namespace vek {
namespace {

using test::Random;

// The format's rules item by item; -1 for a damaged chunk.
int32_t referenceExpand(const std::vector<uint8_t>& chunk, std::vector<uint8_t>& out) {
  if (chunk.size() < 2) return -1;
  size_t in = 2, pos = 0;
  // A set low bit in the first header byte marks a stored chunk, whose remaining bytes are copied
  // unchanged.
  if (chunk[0] & 1) {
    if (chunk.size() - 2 > out.size()) return -1;
    std::copy(chunk.begin() + 2, chunk.end(), out.begin());
    return int32_t(chunk.size() - 2);
  }
  while (in < chunk.size()) {
    if (chunk.size() - in < 2) return -1;
    uint32_t flags = chunk[in] | uint32_t(chunk[in + 1]) << 8;
    in += 2;
    // Flags are used from the lowest bit up. The input may end inside a group, so the last group
    // can have fewer than 16 items.
    for (int item = 0; item < 16 && in < chunk.size(); ++item, flags >>= 1) {
      if ((flags & 1) == 0) {
        if (pos >= out.size()) return -1;
        out[pos++] = chunk[in++];
        continue;
      }
      if (chunk.size() - in < 2) return -1;
      // The low four bits hold length - 1; the high four bits extend the distance to 12 bits.
      // Bytes 0x23 0x05 copy 4 bytes from 0x205 = 517 back.
      size_t length = (chunk[in] & 15u) + 1;
      size_t distance = size_t(chunk[in] >> 4) << 8 | chunk[in + 1];
      in += 2;
      if (distance == 0 || distance > pos || length > out.size() - pos) return -1;
      // Copies one byte at a time because source and target may overlap: distance 1 with length 4
      // repeats the last byte four times.
      for (size_t k = 0; k < length; ++k, ++pos) out[pos] = out[pos - distance];
    }
  }
  return int32_t(pos);
}

std::vector<uint8_t> textLike(Random& random, size_t size) {
  static const char* const kWords[] = {"Smith ", "Software ", "for ", "Windows ",
                                       "\0\0",   "editor ",   "3.1 ", "http://www.example.com/"};
  std::vector<uint8_t> data;
  while (data.size() < size) {
    if (random.below(4) == 0) {
      data.push_back(uint8_t(random.next()));
      continue;
    }
    const char* word = kWords[random.below(8)];
    // The word of two zero bytes would measure as length 0, so its size is given by hand.
    size_t n = word[0] == 0 ? 2 : std::char_traits<char>::length(word);
    data.insert(data.end(), word, word + n);
  }
  data.resize(size);
  return data;
}

TEST(ExpandChunk, AgreesWithTheItemByItemRulesOnSoundAndDamagedChunks) {
  Random random(11);
  for (int round = 0; round < 400; ++round) {
    size_t size = random.below(round < 40 ? 64 : kChunkCapacity + 1);
    std::vector<uint8_t> data = textLike(random, size);
    // A zero header marks the payload as compressed, not stored.
    std::vector<uint8_t> chunk = {0, 0};
    std::vector<uint8_t> payload = compressChunk(data);
    chunk.insert(chunk.end(), payload.begin(), payload.end());
    // Damage: cut it short, change bytes, or give it a smaller output buffer.
    size_t outSize = kChunkCapacity;
    switch (round % 4) {
      case 1:
        // Keeps the two header bytes and between none and all of the payload.
        chunk.resize(2 + random.below(uint32_t(chunk.size() - 1)));
        break;
      case 2:
        for (int k = 0; k < 3 && chunk.size() > 2; ++k) {
          chunk[2 + random.below(uint32_t(chunk.size() - 2))] = uint8_t(random.next());
        }
        break;
      case 3:
        // The buffer may still be just large enough, so both success and failure occur here.
        outSize = random.below(uint32_t(size + 1));
        break;
    }
    std::vector<uint8_t> expected(outSize), actual(outSize);
    int32_t want = referenceExpand(chunk, expected);
    int32_t got = expandChunk(chunk, actual);
    ASSERT_EQ(got, want) << "round " << round;
    if (round % 4 == 0) {
      ASSERT_EQ(got, int32_t(size)) << "round " << round;
    }
    // For a damaged chunk the two need only agree on -1; bytes written before the damage was found
    // are not compared.
    if (got > 0) {
      ASSERT_TRUE(std::equal(actual.begin(), actual.begin() + got, expected.begin()))
          << "round " << round;
    }
  }
}

TEST(DescrambleSpan, AgreesWithReversingAndMaskingAtEveryLength) {
  for (uint16_t length = 0; length < 80; ++length) {
    std::vector<uint8_t> data(length);
    // 37 is odd, so the values differ at all lengths tested and a misplaced byte shows.
    for (uint16_t i = 0; i < length; ++i) data[i] = uint8_t(i * 37 + 5);
    std::vector<uint8_t> expected(data.rbegin(), data.rend());
    for (uint16_t i = 0; i < length; ++i) {
      // Reversal leaves the middle byte of an odd length in place, and it is not masked either:
      // index 2 of 5 keeps its value.
      if (length % 2 == 0 || i != length / 2) expected[i] ^= kScrambleMask;
    }
    descrambleSpan(0, 0, data.data(), length);
    EXPECT_EQ(data, expected) << length;
  }
}

}  // namespace
}  // namespace vek
