/*
 * Writes chunk files into a scratch folder and checks both the directory listing that results and
 * the bytes that come back through FolderResources. Packed data goes out through writeChunkFiles
 * under numbered names, and a ResourceStream then joins those files again in id order. The failure
 * tests instead look at which files are left after an error.
 */
#include "engine/io/folder_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/io/chunk_packer.h"
#include "engine/io/file_error.h"
#include "engine/io/resource_stream.h"
#include "tests/io/chunk_test_support.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

class ChunkFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::path(VEK_BINARY_DIR) / "test_scratch" / "chunk_files" / info->name();
    // Clears what an aborted run may have left, since TearDown would not have run then; a missing
    // folder is no error here.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  void put(const std::string& name, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // test goes on.
    std::ofstream(folder / name, std::ios::binary) << content;
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
      out.push_back(e.path().filename().string());
    }
    // Directory iteration has no fixed order. Sorting is by character, so "70000.bin" comes before
    // "99.bin" in the expected lists.
    std::sort(out.begin(), out.end());
    return out;
  }

  test::InstalledRoutine routine;
  fs::path folder;
};

TEST_F(ChunkFilesTest, WritesChunksAndRemovesOnlyStaleOnes) {
  // Near misses for a chunk name: 0104 has a leading zero, 99 lies below the first id, 70000 does
  // not fit 16 bits, and 105.bin.old has a further extension.
  for (const char* name : {"102.bin", "103.bin", "250.bin", "0104.bin", "99.bin", "notes.txt",
                           "70000.bin", "105.bin.old"}) {
    put(name, "old");
  }
  fs::create_directory(folder / "106.bin");

  test::Random random(1);
  std::vector<uint8_t> datafile = test::directoryLikeBytes(random, 25000);
  PackStats stats;
  writeChunkFiles(folder, packDatafile(datafile, &stats));
  // 25000 bytes at 10000 a chunk give 10000 + 10000 + 5000, so ids 100 to 102: the old 102.bin is
  // overwritten and 103.bin is the first stale one.
  EXPECT_EQ(stats.chunks, 3u);
  // 103.bin and 250.bin were stale; names the reader never asks for, and a folder, stay.
  EXPECT_EQ(names(),
            (std::vector<std::string>{"0104.bin", "100.bin", "101.bin", "102.bin", "105.bin.old",
                                      "106.bin", "70000.bin", "99.bin", "notes.txt"}));

  FolderResources chunks(folder);
  ResourceStream stream(chunks, kFirstChunkId);
  // The ten spare bytes make the read run past chunk 102, so it also shows that the data ends
  // there; a leftover 103.bin would be tried as the next chunk.
  std::vector<uint8_t> back(datafile.size() + 10);
  EXPECT_EQ(stream.read(back.data(), static_cast<uint32_t>(back.size())), datafile.size());
  back.resize(datafile.size());
  EXPECT_EQ(back, datafile);

  // A shorter datafile afterwards leaves exactly its own chunks.
  writeChunkFiles(folder, packDatafile(std::vector<uint8_t>(10, 'x')));
  EXPECT_FALSE(fs::exists(folder / "101.bin"));
  EXPECT_FALSE(fs::exists(folder / "102.bin"));
  // With no chunks at all, even the first id is stale.
  writeChunkFiles(folder, {});
  EXPECT_FALSE(fs::exists(folder / "100.bin"));
}

TEST_F(ChunkFilesTest, CreatesTheFolderAndRefusesIdsPast65535) {
  fs::path nested = folder / "a" / "b";
  writeChunkFiles(nested, packDatafile(test::bytes("hello")));
  EXPECT_TRUE(fs::is_regular_file(nested / "100.bin"));
  // Two chunks starting at 65535 would need id 65536; the single chunk below just fits.
  EXPECT_THROW(writeChunkFiles(folder, std::vector<std::vector<uint8_t>>(2), 65535), EngineError);
  EXPECT_NO_THROW(writeChunkFiles(folder, std::vector<std::vector<uint8_t>>(1), 65535));

  put("file", "x");
  // A regular file stands where a parent folder is needed, so this fails even with no chunks to
  // write.
  EXPECT_THROW(writeChunkFiles(folder / "file" / "sub", {}), FileError);
}

TEST_F(ChunkFilesTest, FailedWriteLeavesTheOldChunks) {
  put("100.bin", "old 100");
  put("101.bin", "old 101");
  fs::create_directory(folder / "101.bin.tmp");  // the second chunk cannot be written
  std::vector<std::vector<uint8_t>> chunks = {test::bytes("new 100"), test::bytes("new 101")};
  try {
    writeChunkFiles(folder, chunks);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(e.fileName().find("101.bin.tmp"), std::string::npos) << e.what();
  }
  // No 100.bin.tmp may remain from the first chunk; the 101.bin.tmp listed is the folder made
  // above.
  EXPECT_EQ(names(), (std::vector<std::string>{"100.bin", "101.bin", "101.bin.tmp"}));
  std::ifstream in(folder / "100.bin");
  // The old content must survive although only the second chunk failed, so no chunk may be
  // replaced before all the new ones are written.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old 100");
}

TEST_F(ChunkFilesTest, ProviderFindsOnlyNumberedRawDataFiles) {
  // The length is given because the content holds a zero byte. The header 0x0007 is n = 3 shifted
  // left by one plus the stored flag, and n counts the two header bytes, which leaves 'z' as
  // payload.
  put("100.bin", std::string("\x07\x00z", 3));
  put("101.bin", "");
  fs::create_directory(folder / "102.bin");
  FolderResources chunks(folder);

  EXPECT_EQ(chunks.find(resource_type::kString, 100), nullptr);
  // Lookup by string finds nothing, even when the string equals an existing file name.
  EXPECT_EQ(chunks.find(resource_type::kRcData, "100.bin"), nullptr);
  EXPECT_EQ(chunks.find(resource_type::kRcData, 102), nullptr);
  EXPECT_EQ(chunks.find(resource_type::kRcData, 103), nullptr);

  ResourceHandle h = chunks.find(resource_type::kRcData, 100);
  ASSERT_NE(h, nullptr);
  // Finding the same id again yields the same handle, so handles can be compared.
  EXPECT_EQ(chunks.find(resource_type::kRcData, 100), h);
  uint32_t size = 0;
  EXPECT_EQ(chunks.lock(h, &size), nullptr);  // not loaded yet
  ASSERT_TRUE(chunks.load(h));
  const uint8_t* data = chunks.lock(h, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), std::string("\x07\x00z", 3));
  chunks.unlock(h);
  chunks.free(h);
  EXPECT_EQ(chunks.lock(h, &size), nullptr);

  // The empty 101.bin is damaged, which ends the data after 100.
  ResourceStream stream(chunks, kFirstChunkId);
  char buffer[8];
  EXPECT_EQ(stream.read(buffer, sizeof buffer), 1u);
  EXPECT_EQ(buffer[0], 'z');
}

}  // namespace
}  // namespace vek
