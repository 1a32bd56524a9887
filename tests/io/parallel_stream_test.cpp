// The stream with worker threads against the stream on the reading thread alone: for every run of
// chunks, the same bytes, the same count from every read, the same nextResourceId after it, and
// the same failure at the same byte, also in the reads after the data has ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/chunk_codec.h"
#include "engine/io/chunk_packer.h"
#include "engine/io/folder_resources.h"
#include "engine/io/resource_provider.h"
#include "engine/io/resource_stream.h"
#include "tests/io/chunk_test_support.h"

namespace vek {
namespace {

using test::frame;

// What a reader sees: each read's count and the next id after it, and every byte delivered.
struct Trace {
  std::vector<uint32_t> counts;
  std::vector<uint32_t> nextIds;
  std::vector<uint8_t> bytes;
  std::string error;
  bool operator==(const Trace&) const = default;
};

// Reads in steps that cycle through steps, until a read comes short; then a few more reads, which
// may carry on past a missing resource. An exception ends the trace with its message.
Trace readTrace(ResourceProvider& resources, unsigned threads, const std::vector<uint32_t>& steps) {
  Trace trace;
  ResourceStream stream(resources, kFirstChunkId, threads);
  std::vector<uint8_t> buffer(65536);
  try {
    int after = 0;
    for (size_t i = 0; after < 4; ++i) {
      uint32_t step = steps[i % steps.size()];
      uint32_t got = stream.read(buffer.data(), step);
      trace.counts.push_back(got);
      trace.nextIds.push_back(stream.nextResourceId());
      trace.bytes.insert(trace.bytes.end(), buffer.begin(), buffer.begin() + got);
      if (got < step) ++after;
    }
  } catch (const std::exception& e) {
    trace.error = e.what();
  }
  return trace;
}

const std::vector<std::vector<uint32_t>> kReadPlans = {
    {1024}, {1}, {4096, 3, 10000}, {65536}, {0, 9999, 10001}};

void expectSameAsReadingThread(ResourceProvider& resources, const std::string& what) {
  for (const std::vector<uint32_t>& plan : kReadPlans) {
    Trace alone = readTrace(resources, ResourceStream::kOnReadingThread, plan);
    for (unsigned threads : {2u, 3u, 8u, ResourceStream::kAllCores}) {
      Trace parallel = readTrace(resources, threads, plan);
      EXPECT_EQ(parallel.bytes.size(), alone.bytes.size()) << what << ", " << threads << " threads";
      EXPECT_TRUE(parallel == alone)
          << what << ", " << threads << " threads, first step " << plan[0] << ": reads "
          << parallel.counts.size() << " vs " << alone.counts.size() << ", error '"
          << parallel.error << "' vs '" << alone.error << "'";
    }
  }
}

class ParallelStreamTest : public ::testing::Test {
 protected:
  test::InstalledRoutine routine;
};

// A datafile-like run of many chunks, packed as the builder packs them.
std::vector<std::vector<uint8_t>> manyChunks(size_t chunks, uint64_t seed) {
  test::Random random(seed);
  return packDatafile(test::directoryLikeBytes(random, chunks * kChunkCapacity - 1234));
}

MemoryResources resourcesOf(const std::vector<std::vector<uint8_t>>& chunks,
                            uint16_t firstId = kFirstChunkId) {
  MemoryResources resources;
  for (size_t i = 0; i < chunks.size(); ++i) {
    resources.add(resource_type::kRcData, static_cast<uint16_t>(firstId + i), chunks[i]);
  }
  return resources;
}

TEST_F(ParallelStreamTest, ChunkFoldersOfTheBuildReadTheSame) {
  for (const std::string folder : {VEK_RCDATA_DIR, VEK_TINY_RCDATA_DIR}) {
    ASSERT_TRUE(std::filesystem::is_regular_file(folder + "/100.bin"))
        << folder << " holds no chunks: the build makes them";
    FolderResources resources(folder);
    expectSameAsReadingThread(resources, folder);
  }
}

TEST_F(ParallelStreamTest, GeneratedRunsOfManyChunksReadTheSame) {
  for (size_t chunks : {1u, 7u, 300u}) {
    MemoryResources resources = resourcesOf(manyChunks(chunks, chunks));
    expectSameAsReadingThread(resources, std::to_string(chunks) + " chunks");
  }
}

// A chunk that expands past the buffer: a literal, then copies of 16 bytes from 1 back.
std::vector<uint8_t> expandsPastTheBuffer() {
  std::vector<uint8_t> payload{0xFE, 0xFF, 'q'};
  size_t produced = 1;
  for (int item = 1; item < 16; ++item, produced += 16) payload.insert(payload.end(), {0x0F, 0x01});
  while (produced <= kChunkCapacity) {
    payload.insert(payload.end(), {0xFF, 0xFF});
    for (int item = 0; item < 16; ++item, produced += 16) {
      payload.insert(payload.end(), {0x0F, 0x01});
    }
  }
  return frame(false, payload);
}

TEST_F(ParallelStreamTest, DamagedRunsFailAtTheSameByteAndGoOnTheSame) {
  const std::vector<std::vector<uint8_t>> good = manyChunks(60, 7);
  struct Case {
    const char* what;
    size_t at;  // index of the chunk replaced
    std::vector<uint8_t> chunk;
  } cases[] = {
      {"a damaged back-reference", 20, frame(false, {0x02, 0x00, 'a', 0x02, 0x09})},
      {"an expansion past the buffer", 33, expandsPastTheBuffer()},
      {"a header claiming more than the resource", 5, {0xFF, 0x7F, 1, 2, 3}},
      {"a header shorter than two bytes", 59, {0x01}},
      {"a stored chunk past the buffer", 0,
       frame(true, std::vector<uint8_t>(kChunkCapacity + 1, 'x'))},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<uint8_t>> chunks = good;
    chunks[c.at] = c.chunk;
    MemoryResources resources = resourcesOf(chunks);
    expectSameAsReadingThread(resources, c.what);
  }
}

TEST_F(ParallelStreamTest, GapsAndAnEmptyFolderEndTheDataTheSame) {
  const std::vector<std::vector<uint8_t>> good = manyChunks(40, 9);
  for (size_t gap : {0u, 1u, 17u, 39u}) {
    MemoryResources resources;
    for (size_t i = 0; i < good.size(); ++i) {
      // A resource of another type under the missing id does not fill the gap.
      uint16_t type = i == gap ? resource_type::kString : resource_type::kRcData;
      resources.add(type, static_cast<uint16_t>(kFirstChunkId + i), good[i]);
    }
    expectSameAsReadingThread(resources, "a gap at " + std::to_string(gap));
  }
  // Two gaps side by side, then chunks again: each read after the end tries the next id.
  MemoryResources split;
  for (size_t i = 0; i < good.size(); ++i) {
    if (i == 10 || i == 11) continue;
    split.add(resource_type::kRcData, static_cast<uint16_t>(kFirstChunkId + i), good[i]);
  }
  expectSameAsReadingThread(split, "two gaps side by side");

  const std::filesystem::path empty =
      std::filesystem::path(::testing::TempDir()) / "vek-parallel-stream-empty";
  std::filesystem::create_directories(empty);
  FolderResources none(empty);
  expectSameAsReadingThread(none, "an empty folder");
  std::filesystem::remove_all(empty);
}

TEST_F(ParallelStreamTest, RunsUpToTheLastIdEndTheSame) {
  const std::vector<std::vector<uint8_t>> chunks = manyChunks(30, 11);
  const uint16_t first = static_cast<uint16_t>(0x10000 - chunks.size());
  MemoryResources resources = resourcesOf(chunks, first);
  for (unsigned threads : {1u, 4u}) {
    ResourceStream stream(resources, first, threads);
    std::vector<uint8_t> buffer(chunks.size() * kChunkCapacity);
    EXPECT_EQ(stream.read(buffer.data(), uint32_t(buffer.size())),
              chunks.size() * kChunkCapacity - 1234);
    EXPECT_EQ(stream.nextResourceId(), 0x10000u) << threads << " threads";
    EXPECT_EQ(stream.read(buffer.data(), 1), 0u);
    EXPECT_EQ(stream.nextResourceId(), 0x10000u) << threads << " threads";
  }
}

TEST_F(ParallelStreamTest, WithoutARoutineNothingIsDeliveredTheSame) {
  MemoryResources resources = resourcesOf(manyChunks(5, 3));
  setUnscrambleRoutine(nullptr);
  expectSameAsReadingThread(resources, "no routine");
}

// Resources that raise when one id is loaded, or cannot lock another: the raise reaches the reader
// only after every byte before that resource, as on the reading thread alone.
class FaultyResources : public MemoryResources {
 public:
  FaultyResources(uint16_t raiseAt, uint16_t noLockAt) : raiseAt_(raiseAt), noLockAt_(noLockAt) {}
  bool load(ResourceHandle handle) override {
    if (handle == find(resource_type::kRcData, raiseAt_)) {
      throw std::runtime_error("the resource " + std::to_string(raiseAt_) + " cannot be read");
    }
    return MemoryResources::load(handle);
  }
  const uint8_t* lock(ResourceHandle handle, uint32_t* size) override {
    if (handle == find(resource_type::kRcData, noLockAt_)) return nullptr;
    return MemoryResources::lock(handle, size);
  }

 private:
  uint16_t raiseAt_;
  uint16_t noLockAt_;
};

TEST_F(ParallelStreamTest, WhatTheProviderRaisesComesAfterTheBytesBeforeIt) {
  const std::vector<std::vector<uint8_t>> chunks = manyChunks(50, 5);
  FaultyResources resources(kFirstChunkId + 37, kFirstChunkId + 12);
  for (size_t i = 0; i < chunks.size(); ++i) {
    resources.add(resource_type::kRcData, static_cast<uint16_t>(kFirstChunkId + i), chunks[i]);
  }
  expectSameAsReadingThread(resources, "a provider that fails");
  Trace alone = readTrace(resources, 1, {1024});
  EXPECT_EQ(alone.error, "the resource 137 cannot be read");
}

}  // namespace
}  // namespace vek
