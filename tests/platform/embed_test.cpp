/*
 * Checks that resources registered in a table come back by type and number or name with exactly
 * the bytes that went in. The first two tests each fill a fresh MemoryResources through a
 * registration function, while the last one reads the ready-made browserResources(). All three
 * look entries up with find, where a null handle means that there is no such entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/resource_provider.h"
#include "resources/browser_resources.h"

namespace vek {
void registerTestChunks(MemoryResources& table);
void registerNoChunks(MemoryResources& table);
}  // namespace vek

namespace vek::test {

namespace {

// Builds the string from the size that lock reports, so zero bytes inside the data are kept and an
// empty resource gives "".
std::string bytesOf(ResourceProvider& r, ResourceHandle h) {
  uint32_t size = 0;
  const uint8_t* data = r.lock(h, &size);
  return std::string(reinterpret_cast<const char*>(data), size);
}

TEST(Embedding, ChunksAndStringsBecomeResourcesByNumberWithTheirExactBytes) {
  MemoryResources table;
  registerTestChunks(table);
  // The last case states its length, 7, because its first byte is zero and a plain literal would
  // end there.
  struct Case {
    uint16_t id;
    std::string bytes;
  } cases[] = {
      {100, "first chunk"},
      {101, ""},
      {102, std::string("\x00\x01\x02\xff\"\\\n", 7)},
  };
  for (const Case& c : cases) {
    ResourceHandle h = table.find(resource_type::rcData, c.id);
    // A fatal check, as the handle is used right after it.
    ASSERT_NE(h, nullptr) << c.id;
    EXPECT_TRUE(table.load(h));
    EXPECT_EQ(bytesOf(table, h), c.bytes) << c.id;
  }
  // Files that are not numbered chunks stay out, and the run ends after the last one.
  EXPECT_EQ(table.find(resource_type::rcData, 103), nullptr);
  EXPECT_EQ(table.find(resource_type::rcData, "readme"), nullptr);

  // Numbered strings the same way, byte for byte.
  ResourceHandle seven = table.find(resource_type::string, 7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(bytesOf(table, seven), "caf\xE9 \x80 5");
  ResourceHandle twelve = table.find(resource_type::string, 12);
  ASSERT_NE(twelve, nullptr);
  EXPECT_EQ(bytesOf(table, twelve), "");
  EXPECT_EQ(table.find(resource_type::string, "readme"), nullptr);
  // Number 7 exists above as a string, so this shows that each type has its own numbers.
  EXPECT_EQ(table.find(resource_type::rcData, 7), nullptr);
}

TEST(Embedding, AMissingChunkFolderGivesNoChunks) {
  MemoryResources table;
  registerNoChunks(table);
  EXPECT_EQ(table.find(resource_type::rcData, 100), nullptr);
}

TEST(Embedding, BrowserResourcesAreAllThere) {
  ResourceProvider& r = browserResources();
  for (uint16_t id : {100, 101, 108}) EXPECT_NE(r.find(resource_type::dialog, id), nullptr) << id;
  // The directory's texts: the edition, the report's title, the About box's credits.
  for (uint16_t id : {101, 102, 103}) {
    ResourceHandle h = r.find(resource_type::string, id);
    ASSERT_NE(h, nullptr) << id;
    EXPECT_NE(bytesOf(r, h), "") << id;
  }
  EXPECT_NE(r.find(resource_type::bitmap, "LOGO"), nullptr);
  EXPECT_NE(r.find(resource_type::bitmap, "DUVOVO"), nullptr);
  EXPECT_NE(r.find(resource_type::groupCursor, 110), nullptr);
  EXPECT_NE(r.find(resource_type::groupIcon, 2), nullptr);
  // The hot spot leads the cursor's picture.
  std::string cursor = bytesOf(r, r.find(resource_type::groupCursor, 110));
  ASSERT_GT(cursor.size(), 8u);
  // Two 16-bit numbers, low byte first: 5 and 1. The next check starts at 5, not 4, because a PNG
  // signature has one non-letter byte before its name.
  EXPECT_EQ(cursor.substr(0, 4), std::string("\x05\x00\x01\x00", 4));
  EXPECT_EQ(cursor.substr(5, 3), "PNG");
}

}  // namespace
}  // namespace vek::test
