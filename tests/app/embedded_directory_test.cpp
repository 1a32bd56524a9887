// The embedded directory end to end: a datafile written by the engine, packed into numbered
// chunks, read back by the browser's loader through the resource stream.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/directory.h"
#include "app/prebuilt_index.h"
#include "app/unicode_folding.h"
#include "app/word_index.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/io/chunk_packer.h"
#include "engine/io/memory_file.h"
#include "engine/io/resource_provider.h"
#include "engine/io/resource_stream.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "resources/browser_resources.h"
#include "tests/app/packed_indexes.h"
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

// A directory of authors and products large enough that an index is read in parts on threads,
// packed into chunks; without the last cut chunks when cut is given.
MemoryResources packedDirectory(int rows, size_t cut = 0) {
  IntProperty id("id");
  StringProperty author("author"), company("company"), product("product");
  Storage source;
  source.core().root().setRootStructure(
      "authors[id:I,author:S,company:S],products[id:I,product:S]");
  View authors = source.viewRef("authors").asView();
  View products = source.viewRef("products").asView();
  for (int i = 0; i < rows; ++i) {
    OwnedRow row;
    row[id].setInt(i);
    row[author].setString("Author " + std::to_string(i % 997) + " M\xFCller");
    row[company].setString(i % 3 == 0 ? "" : "Soft-Works " + std::to_string(i % 31));
    authors.add(row);
    OwnedRow item;
    item[id].setInt(i);
    item[product].setString("Product " + std::to_string(i * 7));
    products.add(item);
  }
  SinkStream datafile;
  source.commitToStream(datafile);
  auto chunks = packDatafile(datafile.bytes);
  MemoryResources resources;
  for (size_t i = 0; i + cut < chunks.size(); ++i) {
    resources.add(resource_type::kRcData, uint16_t(kFirstChunkId + i), chunks[i]);
  }
  return resources;
}

View authorSearch() {
  return View::structureOf(StringProperty("author"), StringProperty("company"));
}

// The index of the authors built on threads while the products are read holds what one built
// afterwards holds.
TEST(EmbeddedDirectory, AnIndexBuiltOnThreadsWhileLaterViewsLoadIsTheSame) {
  MemoryResources resources = packedDirectory(60000);
  setUnscrambleRoutine(descrambleSpan);
  auto directory = loadEmbeddedDatafile(resources, kFirstChunkId, {{"authors", authorSearch()}});
  std::unique_ptr<WordIndex> early = directory->takeIndex("authors");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(directory->takeIndex("authors"), nullptr);
  EXPECT_EQ(directory->takeIndex("products"), nullptr);
  WordIndex after(directory->topView("authors"), authorSearch());
  EXPECT_EQ(early->wordCount(), after.wordCount());
  std::vector<uint32_t> got, expected;
  for (const char* text : {"AUTHOR 99", "MULLER", "SOFT-WORKS 7", "S", "7", "AUTHOR"}) {
    early->rowsMatching(text, got);
    after.rowsMatching(text, expected);
    EXPECT_EQ(got, expected) << text;
    EXPECT_FALSE(got.empty()) << text;
  }
}

// An index asked for without buildAsRead, with no image beside the chunks, is left to the caller.
TEST(EmbeddedDirectory, AnIndexNotBuiltAsReadIsLeftToTheCaller) {
  MemoryResources resources = packedDirectory(3000);
  setUnscrambleRoutine(descrambleSpan);
  auto directory =
      loadEmbeddedDatafile(resources, kFirstChunkId, {{"authors", authorSearch(), false}});
  EXPECT_EQ(directory->takeIndex("authors"), nullptr);
  EXPECT_EQ(directory->topView("authors").rowCount(), 3000);
}

// A load that fails after the authors were read lets the index threads finish before it drops
// the views; the directory then has neither views nor index.
TEST(EmbeddedDirectory, AFailedLoadEndsTheThreadsOfItsEarlyIndexFirst) {
  MemoryResources resources = packedDirectory(60000, 2);
  setUnscrambleRoutine(descrambleSpan);
  auto directory = loadEmbeddedDatafile(resources, kFirstChunkId, {{"authors", authorSearch()}});
  EXPECT_EQ(directory->takeIndex("authors"), nullptr);
  EXPECT_EQ(directory->topView("authors").rowCount(), 0);
  EXPECT_EQ(directory->topView("products").rowCount(), 0);
}

// A UTF-8 directory folds its early index by Unicode's rules when the view naming its character
// set comes before the authors (as vekdb build writes it); after them, the index begun by the
// Windows-1252 rules is dropped, and the caller builds one by the right rules.
TEST(EmbeddedDirectory, AnIndexBuiltOnThreadsFoldsByTheCharsetNamedBeforeIt) {
  struct Case {
    const char* structure;
    bool early;
  } cases[] = {
      {"directory[charset:S],authors[id:I,author:S,company:S],products[id:I,product:S]", true},
      {"authors[id:I,author:S,company:S],products[id:I,product:S],directory[charset:S]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.structure);
    Storage source;
    source.core().root().setRootStructure(c.structure);
    OwnedRow charset;
    charset[StringProperty("charset")].setString("UTF-8");
    source.viewRef("directory").asView().add(charset);
    View authors = source.viewRef("authors").asView();
    for (int i = 0; i < 2000; ++i) {
      OwnedRow row;
      row[IntProperty("id")].setInt(i);
      row[StringProperty("author")].setString(i == 1234 ? "Michal \xC4\x8Ciha\xC5\x99"
                                                        : "Author " + std::to_string(i));
      authors.add(row);
    }
    SinkStream datafile;
    ASSERT_TRUE(source.commitToStream(datafile));
    MemoryResources resources;
    auto chunks = packDatafile(datafile.bytes);
    for (size_t i = 0; i < chunks.size(); ++i) {
      resources.add(resource_type::kRcData, uint16_t(kFirstChunkId + i), chunks[i]);
    }
    setUnscrambleRoutine(descrambleSpan);
    auto directory = loadEmbeddedDatafile(resources, kFirstChunkId, {{"authors", authorSearch()}});
    EXPECT_EQ(directory->charset(), Charset::utf8);
    std::unique_ptr<WordIndex> early = directory->takeIndex("authors");
    ASSERT_EQ(early != nullptr, c.early);
    if (!c.early) continue;
    EXPECT_EQ(&early->folding(), &unicodeFolding());
    std::vector<uint32_t> rows;
    early->rowsMatching("CIHAR", rows);
    EXPECT_EQ(rows, std::vector<uint32_t>{1234});
  }
}

// Every key of a and b holds the same rows, and the texts select the same rows.
void expectSameIndex(const WordIndex& a, const WordIndex& b) {
  ASSERT_EQ(a.wordCount(), b.wordCount());
  ASSERT_EQ(a.occurrenceCount(), b.occurrenceCount());
  std::vector<uint32_t> got, expected;
  for (size_t w = 0; w < a.wordCount(); ++w) {
    ASSERT_EQ(a.word(w), b.word(w));
    ASSERT_EQ(a.rowsOfWord(w), b.rowsOfWord(w));
  }
  for (const char* text : {"AUTHOR 99", "MULLER", "SOFT-WORKS 7", "S", "7", "AUTHOR", "-", "M"}) {
    a.rowsMatching(text, got);
    b.rowsMatching(text, expected);
    EXPECT_EQ(got, expected) << text;
  }
}

// An index written as an image and read back answers as the index it was written from, and is
// given only for what it was built from: the same chunks, character set, search properties and
// number of rows.
TEST(PrebuiltIndex, AnImageReadBackAnswersAsTheIndexItWasWrittenFrom) {
  MemoryResources resources = packedDirectory(3000);
  setUnscrambleRoutine(descrambleSpan);
  auto directory = loadEmbeddedDatafile(resources, kFirstChunkId);
  View authors = directory->topView("authors");
  const uint64_t fingerprint = chunksFingerprint(resources, kFirstChunkId);
  WordIndex built(authors, authorSearch(), 1);
  const std::string image =
      IndexImage::write(built, authorSearch(), Charset::windows1252, fingerprint);
  auto read = [&image] {
    return IndexImage::read(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  };

  std::unique_ptr<IndexImage> sound = read();
  ASSERT_NE(sound, nullptr);
  std::unique_ptr<WordIndex> index =
      sound->take(fingerprint, authors, authorSearch(), Charset::windows1252);
  ASSERT_NE(index, nullptr);
  expectSameIndex(*index, built);
  EXPECT_EQ(sound->take(fingerprint, authors, authorSearch(), Charset::windows1252), nullptr)
      << "taken once";

  struct Refused {
    const char* why;
    uint64_t fingerprint;
    View view;
    View searchProps;
    Charset charset;
  } refused[] = {
      {"other chunks", fingerprint + 1, authors, authorSearch(), Charset::windows1252},
      {"another charset", fingerprint, authors, authorSearch(), Charset::utf8},
      {"other properties", fingerprint, authors, View::structureOf(StringProperty("author")),
       Charset::windows1252},
      {"other rows", fingerprint, View(), authorSearch(), Charset::windows1252},
  };
  for (Refused& r : refused) {
    EXPECT_EQ(read()->take(r.fingerprint, r.view, r.searchProps, r.charset), nullptr) << r.why;
  }
}

// An image cut short or with a byte changed anywhere is refused, or, where the change leaves it
// sound (a row moved, a key's bytes changed in order), reads within the view's rows.
TEST(PrebuiltIndex, ADamagedImageIsRefusedOrStaysWithinItsView) {
  MemoryResources resources = packedDirectory(150);
  setUnscrambleRoutine(descrambleSpan);
  auto directory = loadEmbeddedDatafile(resources, kFirstChunkId);
  View authors = directory->topView("authors");
  WordIndex built(authors, authorSearch(), 1);
  const std::string image = IndexImage::write(built, authorSearch(), Charset::windows1252, 7);
  auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
  for (size_t cut = 0; cut < image.size(); ++cut) {
    ASSERT_EQ(IndexImage::read(bytes(image), cut), nullptr) << cut;
  }
  std::vector<uint32_t> rows;
  for (size_t at = 0; at < image.size(); ++at) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::string damaged = image;
      damaged[at] = char(damaged[at] ^ flip);
      std::unique_ptr<IndexImage> read = IndexImage::read(bytes(damaged), damaged.size());
      if (read == nullptr) continue;
      std::unique_ptr<WordIndex> index =
          read->take(7, authors, authorSearch(), Charset::windows1252);
      if (index == nullptr) continue;
      for (const char* text : {"AUTHOR 9", "M", "S", "7", "-", "SOFT-WORKS 1"}) {
        index->rowsMatching(text, rows);
        for (uint32_t row : rows) ASSERT_LT(row, uint32_t(authors.rowCount())) << at;
      }
    }
  }
}

// The chunks with the image of an index beside them: the loader reads the image on a thread of
// its own while the chunks load, and gives it instead of building the index; an image of other
// chunks is not given (the caller builds the index), nor is one when the load fails.
TEST(PrebuiltIndex, ThreadsReadTheImageBesideTheChunksWhileTheyLoad) {
  setUnscrambleRoutine(descrambleSpan);
  MemoryResources plain = packedDirectory(6000);
  auto reference = loadEmbeddedDatafile(plain, kFirstChunkId);
  WordIndex built(reference->topView("authors"), authorSearch());
  const uint64_t fingerprint = chunksFingerprint(plain, kFirstChunkId);
  const std::string name = prebuiltIndexName("authors");
  auto withImage = [&](size_t cut, uint64_t imageFingerprint) {
    MemoryResources resources = packedDirectory(6000, cut);
    std::string image =
        IndexImage::write(built, authorSearch(), Charset::windows1252, imageFingerprint);
    resources.add(resource_type::kRcData, name, std::vector<uint8_t>(image.begin(), image.end()));
    return resources;
  };

  MemoryResources matching = withImage(0, fingerprint);
  auto directory = loadEmbeddedDatafile(matching, kFirstChunkId, {{"authors", authorSearch()}});
  std::unique_ptr<WordIndex> prebuilt = directory->takeIndex("authors");
  ASSERT_NE(prebuilt, nullptr);
  expectSameIndex(*prebuilt, built);
  EXPECT_EQ(directory->topView("authors").rowCount(), 6000);

  MemoryResources stale = withImage(0, fingerprint ^ 1);
  directory = loadEmbeddedDatafile(stale, kFirstChunkId, {{"authors", authorSearch()}});
  EXPECT_EQ(directory->takeIndex("authors"), nullptr);
  EXPECT_EQ(directory->topView("authors").rowCount(), 6000);

  MemoryResources cut = withImage(2, fingerprint);
  directory = loadEmbeddedDatafile(cut, kFirstChunkId, {{"authors", authorSearch()}});
  EXPECT_EQ(directory->takeIndex("authors"), nullptr);
  EXPECT_EQ(directory->topView("authors").rowCount(), 0);
}

// The build packs the indexes of the browser's two lists beside the chunks it embeds, and they
// are the indexes of those chunks.
TEST(PrebuiltIndex, TheBrowserCarriesTheIndexesOfTheChunksItEmbeds) {
  expectPackedIndexesOfTheChunks(browserResources());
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
