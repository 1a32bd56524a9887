// The embedded directory end to end: a datafile written by the engine, packed into numbered
// chunks, read back by the browser's loader through the resource stream.
#include <gtest/gtest.h>

#include "app/directory.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/io/chunk_packer.h"
#include "engine/io/memory_file.h"
#include "engine/io/resource_provider.h"
#include "engine/io/resource_stream.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "tests/support/streams.h"

namespace vek::test {
namespace {

TEST(EmbeddedDirectory, LoadsTheViewsOfThePackedDatafile) {
  IntProperty id("id");
  StringProperty author("author");
  StringProperty product("product");

  Storage source;
  // The structure comes first, so that both names stand for tables of the storage when their views
  // are taken. Rows added through those views are what the commit writes.
  source.core().root().setRootStructure("authors[id:I,author:S],products[id:I,product:S]");
  View authors = source.viewRef("authors").asView();
  View products = source.viewRef("products").asView();
  // The ids run from 100 to 3099, and the varied texts help the datafile outgrow a single chunk.
  for (int i = 0; i < 3000; ++i) {
    OwnedRow row;
    row[id].setInt(100 + i);
    row[author].setString("Author number " + std::to_string(i));
    authors.add(row);
    OwnedRow item;
    item[id].setInt(100 + i);
    item[product].setString("Product " + std::to_string(i * 7));
    products.add(item);
  }
  SinkStream datafile;
  // The commit has to follow the last add, as the packer below sees only the bytes written here.
  ASSERT_TRUE(source.commitToStream(datafile));

  PackStats stats;
  auto chunks = packDatafile(datafile.bytes, &stats);
  ASSERT_GT(stats.chunks, 1u) << "the test wants a datafile that spans several chunks";
  MemoryResources resources;
  for (size_t i = 0; i < chunks.size(); ++i) {
    // Chunks get consecutive ids in packing order. The loader is told only the first id and must
    // find the others from it.
    resources.add(resource_type::kRcData, uint16_t(kFirstChunkId + i), chunks[i]);
  }

  // Set before the load, which reads the packed chunks. Both tests set it themselves, so neither
  // depends on the other having run.
  setUnscrambleRoutine(descrambleSpan);
  auto directory = loadEmbeddedDatafile(resources, kFirstChunkId);
  View loadedAuthors = directory->topView("authors");
  View loadedProducts = directory->topView("products");
  ASSERT_EQ(loadedAuthors.rowCount(), 3000);
  ASSERT_EQ(loadedProducts.rowCount(), 3000);
  EXPECT_EQ(loadedAuthors.compare(authors), 0);
  EXPECT_EQ(loadedProducts.compare(products), 0);
  // A fixed text for the last row, besides the comparison with the source views, shows that the
  // data arrived whole.
  EXPECT_EQ(loadedAuthors[2999][author].asString(), "Author number 2999");
  EXPECT_EQ(directory->topView("missing").rowCount(), 0);
}

TEST(EmbeddedDirectory, NoChunksGiveNoViews) {
  // With no resource at the first id the loader still returns a directory, and its views are
  // simply empty.
  MemoryResources resources;
  setUnscrambleRoutine(descrambleSpan);
  auto directory = loadEmbeddedDatafile(resources, kFirstChunkId);
  EXPECT_EQ(directory->topView("authors").rowCount(), 0);
  EXPECT_EQ(directory->topView("products").rowCount(), 0);
}

}  // namespace
}  // namespace vek::test
