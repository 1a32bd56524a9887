#include "engine/io/resource_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/chunk_codec.h"
#include "engine/io/chunk_packer.h"
#include "tests/io/chunk_test_support.h"

namespace vek {
namespace {

using test::bytes;
using test::frame;

class ResourceStreamTest : public ::testing::Test {
 protected:
  static std::string readAll(ResourceStream& stream, uint32_t step = 1000) {
    std::string out;
    std::vector<char> buffer(step);
    while (uint32_t got = stream.read(buffer.data(), step)) out.append(buffer.data(), got);
    return out;
  }

  test::InstalledRoutine routine;
  MemoryResources resources;
};

// Byte-exact fixtures, scrambled by hand with the mask 0xA7.
// Stored "Hi!": n = 5, payload reversed and masked except the middle byte, two bytes of padding.
const std::vector<uint8_t> storedHi = {0x0B, 0x00, 0x86, 0x69, 0xEF, 0xFF, 0xFF};
// Compressed, payload of 10 bytes: flag word 0xFFE8 (items 3 and 5 are back-references; the bits
// past item 5 are ignored because the payload ends), "abc", copy 6 from 3 back, "x", copy 16
// from 1 back.
const std::vector<uint8_t> compressedRuns = {0x18, 0x00, 0xA6, 0xA8, 0xDF, 0xA4,
                                             0xA2, 0xC4, 0xC5, 0xC6, 0x58, 0x4F};
const std::string kCompressedRunsText = "abcabcabcx" + std::string(16, 'x');
// Compressed "A" in an odd payload of 3: flag word 0, literal 'A'.
const std::vector<uint8_t> compressedA = {0x0A, 0x00, 0xE6, 0x00, 0xA7};

TEST(DescrambleSpan, ReversesAndMasksAllButTheMiddleByte) {
  struct Case {
    std::vector<uint8_t> in, out;
  } cases[] = {
      {{}, {}},
      {{0x42}, {0x42}},
      {{0x10, 0x20}, {0x87, 0xB7}},
      {{0x01, 0x02, 0x03}, {0xA4, 0x02, 0xA6}},
      {{0x10, 0x20, 0x30, 0x40}, {0xE7, 0x97, 0x87, 0xB7}},
      {{0x00, 0xA7, 0x55, 0xFF, 0x01}, {0xA6, 0x58, 0x55, 0x00, 0xA7}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> data = c.in;
    descrambleSpan(0, 100, data.data(), static_cast<uint16_t>(data.size()));
    EXPECT_EQ(data, c.out) << "length " << c.in.size();
    descrambleSpan(0, 100, data.data(), static_cast<uint16_t>(data.size()));
    EXPECT_EQ(data, c.in) << "its own inverse, length " << c.in.size();
  }
}

TEST_F(ResourceStreamTest, ReadsHandMadeChunksInIdOrderInOneCall) {
  resources.add(resource_type::kRcData, 103, compressedA);
  resources.add(resource_type::kRcData, 100, storedHi);
  resources.add(resource_type::kRcData, 101, {0x05, 0x00});  // stored, n = 2: no bytes
  resources.add(resource_type::kRcData, 102, compressedRuns);
  resources.add(resource_type::kRcData, 105,
                storedHi);  // past the gap at 104: not part of the data
  resources.add(resource_type::kString, 104, storedHi);  // another type does not fill the gap

  ResourceStream stream(resources, kFirstChunkId);
  char buffer[100];
  ASSERT_EQ(stream.read(buffer, sizeof buffer), 30u);
  EXPECT_EQ(std::string(buffer, 30), "Hi!" + kCompressedRunsText + "A");
  EXPECT_EQ(stream.nextResourceId(), 105u);
}

TEST_F(ResourceStreamTest, SmallReadsDeliverTheSameBytes) {
  resources.add(resource_type::kRcData, 100, storedHi);
  resources.add(resource_type::kRcData, 101, {0x04, 0x00});  // compressed, n = 2: no bytes
  resources.add(resource_type::kRcData, 102, compressedRuns);
  for (uint32_t step : {1u, 2u, 7u, 26u, 29u}) {
    ResourceStream stream(resources, 100);
    EXPECT_EQ(readAll(stream, step), "Hi!" + kCompressedRunsText) << "step " << step;
  }
}

TEST_F(ResourceStreamTest, ReadOfZeroLoadsNothing) {
  resources.add(resource_type::kRcData, 100, storedHi);
  ResourceStream stream(resources, 100);
  char c = 0;
  EXPECT_EQ(stream.read(&c, 0), 0u);
  EXPECT_EQ(stream.nextResourceId(), 100u);
  EXPECT_EQ(stream.read(&c, 1), 1u);
  EXPECT_EQ(c, 'H');
}

TEST_F(ResourceStreamTest, ReadPastTheEndReturnsWhatRemainedThenZero) {
  resources.add(resource_type::kRcData, 100, storedHi);
  resources.add(resource_type::kRcData, 101, compressedA);
  ResourceStream stream(resources, 100);
  char buffer[8];
  EXPECT_EQ(stream.read(buffer, 2), 2u);
  EXPECT_EQ(stream.read(buffer, 8), 2u);
  EXPECT_EQ(std::string(buffer, 2), "!A");
  EXPECT_EQ(stream.read(buffer, 8), 0u);
  EXPECT_EQ(stream.read(buffer, 8), 0u);
  // Each attempt after the end tries the next id.
  EXPECT_EQ(stream.nextResourceId(), 105u);
}

TEST_F(ResourceStreamTest, EmptyRunAndOtherFirstId) {
  ResourceStream none(resources, 100);
  char c;
  EXPECT_EQ(none.read(&c, 1), 0u);

  resources.add(resource_type::kRcData, 7, compressedA);
  ResourceStream fromSeven(resources, 7);
  EXPECT_EQ(readAll(fromSeven), "A");
}

TEST_F(ResourceStreamTest, WriteDoesNothing) {
  resources.add(resource_type::kRcData, 100, storedHi);
  ResourceStream stream(resources, 100);
  stream.write("xyz", 3);
  EXPECT_EQ(readAll(stream), "Hi!");
}

// The routine gets 0, the id and the payload with its length, after the header has lost all but
// its stored flag.
std::vector<std::string> seenCalls;
void recordingRoutine(uint16_t reserved, uint16_t id, uint8_t* data, uint16_t length) {
  seenCalls.push_back(std::to_string(reserved) + " " + std::to_string(id) + " " +
                      std::string(reinterpret_cast<char*>(data), length) + " " +
                      std::to_string(data[-2]) + std::to_string(data[-1]));
}

TEST_F(ResourceStreamTest, CallsTheInstalledRoutineWithIdAndPayload) {
  seenCalls.clear();
  setUnscrambleRoutine(recordingRoutine);
  std::vector<uint8_t> plain{0x0F, 0x00, 'a', 'b', 'c', 'd', 'e', '?'};  // stored, n = 7, padding
  resources.add(resource_type::kRcData, 100, plain);
  resources.add(resource_type::kRcData, 101, {0x07, 0x00, 'z'});
  ResourceStream stream(resources, 100);
  EXPECT_EQ(readAll(stream), "abcdez");
  EXPECT_EQ(seenCalls, (std::vector<std::string>{"0 100 abcde 10", "0 101 z 10"}));
}

TEST_F(ResourceStreamTest, NoRoutineInstalledDeliversNoData) {
  setUnscrambleRoutine(nullptr);
  resources.add(resource_type::kRcData, 100, storedHi);
  ResourceStream stream(resources, 100);
  char c;
  EXPECT_EQ(stream.read(&c, 1), 0u);
}

// Compressed payloads built item by item, unscrambled.
struct PayloadBuilder {
  std::vector<uint8_t> out;
  size_t flagAt = 0;
  int items = 0;
  void item(bool reference) {
    if (items % 16 == 0) {
      flagAt = out.size();
      out.push_back(0);
      out.push_back(0);
    }
    if (reference) out[flagAt + (items % 16) / 8] |= uint8_t(1u << (items % 8));
    ++items;
  }
  PayloadBuilder& literal(uint8_t b) {
    item(false);
    out.push_back(b);
    return *this;
  }
  PayloadBuilder& copy(uint32_t distance, uint32_t length) {
    item(true);
    out.push_back(static_cast<uint8_t>(((distance >> 8) << 4) | (length - 1)));
    out.push_back(static_cast<uint8_t>(distance));
    return *this;
  }
};

TEST_F(ResourceStreamTest, FarBackReferencesAndFullGroups) {
  // 300 literals fill many groups; a copy from 0x123 back reads the distance's high nibble.
  PayloadBuilder p;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    uint8_t b = static_cast<uint8_t>(i * 7 + 3);
    p.literal(b);
    expected.push_back(static_cast<char>(b));
  }
  p.copy(0x123, 4).copy(4095 - 3800, 1);
  expected += expected.substr(300 - 0x123, 4);
  expected.push_back(expected[expected.size() - 295]);
  resources.add(resource_type::kRcData, 100, frame(false, p.out));
  ResourceStream stream(resources, 100);
  EXPECT_EQ(readAll(stream, 64), expected);
}

TEST_F(ResourceStreamTest, ChunkOfExactlyTheBufferSize) {
  PayloadBuilder p;
  p.literal('q');
  for (int i = 0; i < 624; ++i) p.copy(1, 16);
  p.copy(1, 15);  // 1 + 624 * 16 + 15 = 10000
  resources.add(resource_type::kRcData, 100, frame(false, p.out));
  resources.add(resource_type::kRcData, 101,
                frame(true, std::vector<uint8_t>(kChunkCapacity, 'r')));
  ResourceStream stream(resources, 100);
  EXPECT_EQ(readAll(stream, 4096), std::string(10000, 'q') + std::string(10000, 'r'));
}

// A damaged resource ends the data as a missing one does: the read returns what came before.
TEST_F(ResourceStreamTest, DamagedResourcesEndTheData) {
  auto tooLong = [] {
    PayloadBuilder p;
    p.literal('q');
    for (int i = 0; i < 625; ++i) p.copy(1, 16);  // 10001 bytes
    return frame(false, p.out);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> resource;
  } cases[] = {
      {"empty resource", {}},
      {"one byte", {0x05}},
      {"n = 0", {0x00, 0x00, 'a'}},
      {"n = 1", {0x03, 0x00, 'a'}},
      {"n past the resource", {0x0B, 0x00, 'a', 'b'}},
      {"stored past the buffer", frame(true, std::vector<uint8_t>(kChunkCapacity + 1, 'x'))},
      {"expands past the buffer", tooLong()},
      {"distance 0", frame(false, PayloadBuilder().literal('a').copy(0, 3).out)},
      {"distance past the output", frame(false, PayloadBuilder().literal('a').copy(2, 3).out)},
      {"reference first", frame(false, PayloadBuilder().copy(1, 1).out)},
      {"half a flag word", frame(false, {0x00})},
      {"half a flag word after a group",
       [] {
         PayloadBuilder p;
         for (int i = 0; i < 16; ++i) p.literal('a');
         p.out.push_back(0x00);
         return frame(false, p.out);
       }()},
      {"reference cut off",
       [] {
         PayloadBuilder p;
         p.literal('a').copy(1, 2);
         p.out.pop_back();
         return frame(false, p.out);
       }()},
  };
  for (const Case& c : cases) {
    MemoryResources set;
    set.add(resource_type::kRcData, 100, storedHi);
    set.add(resource_type::kRcData, 101, c.resource);
    set.add(resource_type::kRcData, 102, compressedA);
    ResourceStream stream(set, 100);
    char buffer[32];
    EXPECT_EQ(stream.read(buffer, sizeof buffer), 3u) << c.what;
    EXPECT_EQ(stream.nextResourceId(), 102u) << c.what;
  }
}

// A flag word with no items after it, and literals in place of its bits, are harmless.
TEST_F(ResourceStreamTest, TrailingFlagWordEndsTheChunk) {
  PayloadBuilder p;
  for (int i = 0; i < 16; ++i) p.literal('a');
  p.out.push_back(0xFF);
  p.out.push_back(0xFF);
  resources.add(resource_type::kRcData, 100, frame(false, p.out));
  ResourceStream stream(resources, 100);
  EXPECT_EQ(readAll(stream), std::string(16, 'a'));
}

// Every single-byte change and every truncation of a small compressed chunk: the stream never
// crashes, never touches memory outside its buffers (the sanitizer build checks that), and never
// delivers more than one buffer's worth for the chunk.
TEST_F(ResourceStreamTest, DamagedCompressedChunkNeverOverruns) {
  std::string text = "Sunrise Software, Sunrise Street 12, Sunrise City; sunrise, sunrise!";
  bool stored = true;
  std::vector<uint8_t> good = packChunk(bytes(text), &stored);
  ASSERT_FALSE(stored);
  good.push_back(0x5C);  // one byte of padding, so that longer claims of n stay in the resource

  auto readBack = [](const std::vector<uint8_t>& resource) {
    MemoryResources set;
    set.add(resource_type::kRcData, 100, resource);
    set.add(resource_type::kRcData, 101, compressedA);
    ResourceStream stream(set, 100);
    return readAll(stream, 4096).size();
  };
  ASSERT_EQ(readBack(good), text.size() + 1);

  size_t outcomes = 0;
  for (size_t at = 0; at < good.size(); ++at) {
    for (int value = 0; value < 256; ++value) {
      if (value == good[at]) continue;
      std::vector<uint8_t> damaged = good;
      damaged[at] = static_cast<uint8_t>(value);
      size_t got = readBack(damaged);
      ASSERT_LE(got, kChunkCapacity + 1) << "byte " << at << " = " << value;
      outcomes += got;
    }
  }
  for (size_t size = 0; size < good.size() - 1; ++size) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + size);
    EXPECT_EQ(readBack(cut), 0u) << "cut to " << size;
  }
  EXPECT_GT(outcomes, 0u);
}

}  // namespace
}  // namespace vek
