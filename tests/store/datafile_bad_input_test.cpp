// Damaged and hostile datafiles: the load never crashes, never reads past a buffer or loops, and
// fails with a reason, leaving an empty storage that can be read and destroyed.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/error.h"
#include "engine/io/file_io.h"
#include "engine/store/datafile_format.h"
#include "tests/store/datafile_test_util.h"

namespace vek {
namespace {

using test::Bytes;
using test::dumpStorage;
using test::ForwardStream;
using test::hex;

Bytes header(uint32_t structure = 0) {
  Bytes out(datafile::kHeaderSize);
  datafile::encodeHeader({0, structure}, out.data());
  return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The continuation list, the description's length and the description.
Bytes describe(std::string_view text) {
  Bytes out = {0x80};
  uint8_t number[5];
  int n = datafile::encodeNumber(uint32_t(text.size()), number);
  out.insert(out.end(), number, number + n);
  return out + test::bytesOf(text);
}

void expectEmpty(const Storage& storage) {
  EXPECT_EQ(storage.description(), "");
  EXPECT_EQ(storage.viewCount(), 0);
  EXPECT_EQ(storage.viewRef("a").asView().rowCount(), 0);
}

Bytes richBytes() {
  Storage storage;
  test::buildRichStorage(storage, test::kOneLevelRichStructure);
  return test::sequentialBytes(storage);
}

Bytes richFile() {
  MemoryFile file;
  Storage storage(&file);
  test::buildRichStorage(storage, test::kOneLevelRichStructure);
  storage.commit();
  return file.bytes();
}

// The data ending anywhere: in the header, the description, a row count, a column, a memo.
TEST(DatafileBadInput, DataEndingAnywhereFails) {
  const Bytes whole = richBytes();
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    Storage storage;
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    ForwardStream in(Bytes(whole.begin(), whole.begin() + ptrdiff_t(cut)));
    ASSERT_FALSE(storage.loadFrom(in));
    EXPECT_NE(storage.loadError(), "");
    expectEmpty(storage);
  }
  Storage storage;
  ForwardStream in(whole);
  ASSERT_TRUE(storage.loadFrom(in)) << storage.loadError();
}

// A random-access file cut anywhere loses either part of its structure area (which a fresh file
// has last) or the bytes a column points to.
TEST(DatafileBadInput, FileCutAnywhereFails) {
  const Bytes whole = richFile();
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    MemoryFile disk(Bytes(whole.begin(), whole.begin() + ptrdiff_t(cut)));
    Storage storage(&disk);
    EXPECT_NE(storage.loadError(), "");
    expectEmpty(storage);
  }
}

struct BadCase {
  const char* name;
  Bytes bytes;
  const char* reason;  // a part of the load error
};

std::vector<BadCase> sequentialCases() {
  const Bytes h = header();
  return {
      {"no mark", Bytes{0x4A, 0x4B, 0x1A, 0x80, 0, 0, 0, 0, 0x80, 0x80}, "not a datafile"},
      {"jump without a listed position", h + describe("a[x:I]") + Bytes{0x00, 0x81},
       "no listed position"},
      {"number whose last byte never comes", h + describe("a[x:I]") + Bytes(200, 0x01),
       "\"a\": the data ends at byte 216"},
      {"row count above 2^31 - 1", h + describe("a[x:I]") + Bytes{0x08, 0x00, 0x00, 0x00, 0x80},
       "\"a\": a row count of 2147483648"},
      {"nested row count above 2^31 - 1",
       h + describe("a[b[x:I]]") + Bytes{0x81, 0x0F, 0x7F, 0x7F, 0x7F, 0xFF},
       "\"a[0].b\": a row count of 4294967295"},
      // 2^28 rows of 16-byte cells would pass the 32-bit size of the view column.
      {"view column of too many rows",
       h + describe("a[b[x:I]]") + Bytes{0x01, 0x00, 0x00, 0x00, 0x80, 0x80},
       "\"a.b\": a view column of 268435456 rows, more than its cells can hold"},
      {"description past 32767 bytes", h + Bytes{0x80, 0x02, 0x00, 0x80} + Bytes(40000, 'a'),
       "the description is 32768 bytes long"},
      {"continuation list in a stream", h + Bytes{0x94, 0x80, 0x80}, "continuation"},
      {"top-level field that is not a view", h + describe("x:I") + Bytes{0x80},
       "the top-level field \"x:I\" is not a view"},
      {"subview typed field without structure",
       h + describe("a[x:V]") + Bytes{0x81, 0x90} + Bytes(16, 0xAB), "x:V"},
      {"integer column past 64 bits a row", h + describe("a[x:I]") + Bytes{0x81, 0x8A},
       "\"a.x\": a column of 1 rows claims 10 bytes"},
      {"memo bytes missing", h + describe("a[m:M]") + Bytes{0x81, 0x81, 0x05, 0x80, 'a', 'b'},
       "\"a.m\": the data ends"},
      // One property twice in a table (names compare without regard to case; unknown types are
      // all the placeholder's): a change of rows would leave one of its columns out of step.
      {"two columns of one property", h + describe("a[x:I,X:Ix]") + Bytes{0x80},
       "the view \"a\" has two columns of the property \"X\""},
      {"two placeholders of one name", h + describe("a[b[x:Q,x:Z]]") + Bytes{0x80},
       "the view \"b\" has two columns of the property \"x\""},
  };
}

TEST(DatafileBadInput, SequentialDamageFailsWithAReason) {
  for (const BadCase& c : sequentialCases()) {
    SCOPED_TRACE(c.name);
    Storage storage;
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    ForwardStream in(c.bytes);
    EXPECT_FALSE(storage.loadFrom(in));
    EXPECT_NE(storage.loadError().find(c.reason), std::string::npos) << storage.loadError();
    expectEmpty(storage);

    // The same bytes as the storage's own file.
    MemoryFile disk(c.bytes);
    Storage own(&disk);
    EXPECT_NE(own.loadError().find(c.reason), std::string::npos) << own.loadError();
    expectEmpty(own);
  }
}

// a[x:I,y:I] with one row in the random-access layout, each column 1 byte: the structure area at
// 10 holds the sizes and positions given.
Bytes randomAccess(uint32_t xAt, uint32_t yAt, size_t fileLength = 0) {
  Bytes area = describe("a[x:I,y:I]") + Bytes{0x81, 0x81};
  uint8_t number[5];
  area.insert(area.end(), number, number + datafile::encodeNumber(xAt, number));
  area.push_back(0x81);
  area.insert(area.end(), number, number + datafile::encodeNumber(yAt, number));
  Bytes file = header(10) + Bytes{0x11, 0x22} + area;
  if (fileLength != 0) file.resize(fileLength, 0);
  return file;
}

TEST(DatafileBadInput, RandomAccessDamageFailsWithAReason) {
  ASSERT_EQ(randomAccess(8, 9).size(), 27u);
  {
    MemoryFile disk(randomAccess(8, 9));
    Storage sound(&disk);
    ASSERT_EQ(sound.loadError(), "");
    EXPECT_EQ(dumpStorage(sound), "a[x:I,y:I] a[(x=17 y=34)]");
  }
  Bytes continuationInHeader = header(8) + Bytes{0x84, 0x80, 0x86} + test::bytesOf("a[x:I]");
  Bytes jumpPastEnd = header(8) + Bytes{0xE4, 0x80, 0x86} + test::bytesOf("a[x:I]");
  const BadCase cases[] = {
      {"columns overlapping", randomAccess(8, 8), "overlap bytes 8 to 8"},
      {"column overlapping the structure area", randomAccess(8, 10), "overlap"},
      {"column in the header", randomAccess(3, 9), "lies in the header"},
      {"column past the end of the file", randomAccess(8, 40), "runs past the end of the file"},
      {"column far past the end", randomAccess(8, 0xFFFFFFFF), "runs past the end"},
      // Both places named, not only where the data ran out.
      {"structure position past the end", header(500),
       "the header places the structure area at byte 500, past the end of the file (8 bytes)"},
      {"structure position far past the end", header(0xFFFFFFFF) + Bytes(632, 0),
       "the header places the structure area at byte 4294967295, past the end of the file (640 "
       "bytes)"},
      {"structure position inside the header", header(3) + Bytes{0x80, 0x80},
       "the header places the structure area at byte 3, inside the header"},
      {"continuation inside the header", continuationInHeader, "inside the header"},
      {"continuation past the end", jumpPastEnd, "the data ends at byte 100"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFile disk(c.bytes);
    Storage storage(&disk);
    EXPECT_NE(storage.loadError().find(c.reason), std::string::npos) << storage.loadError();
    expectEmpty(storage);
  }
}

TEST(DatafileBadInput, MemoWithoutPositionInTheRandomAccessLayout) {
  // m:M with one row: sizes column 1 byte holding 3 at 8, positions column (aux) empty.
  Bytes area = describe("a[m:M]") + Bytes{0x81, 0x81, 0x88, 0x80};
  Bytes file = header(9) + Bytes{0x03} + area;
  MemoryFile disk(file);
  Storage storage(&disk);
  EXPECT_NE(storage.loadError().find("\"a.m\": the memo of row 0 has no position"),
            std::string::npos)
      << storage.loadError();
}

// A stream cannot deliver the random-access layout: refused before anything changes.
TEST(DatafileBadInput, StreamWithStructurePositionLeavesTheStorageAlone) {
  Storage storage;
  test::buildRichStorage(storage, test::kOneLevelRichStructure);
  const std::string before = dumpStorage(storage);
  Bytes bytes = richFile();
  bytes[0] = 0x4C;  // the other byte order: the flag must not change either
  bytes[1] = 0x4A;
  ForwardStream in(bytes);
  EXPECT_FALSE(storage.loadFrom(in));
  EXPECT_NE(storage.loadError().find("random-access"), std::string::npos);
  EXPECT_EQ(storage.fileIo().byteOrderFlag(), 0);
  EXPECT_EQ(dumpStorage(storage), before);
}

TEST(DatafileBadInput, CommitWithoutAFileIsRefused) {
  Storage storage;
  test::buildRichStorage(storage, test::kOneLevelRichStructure);
  EXPECT_FALSE(storage.commit());
}

// A structure a load would refuse is never written.
TEST(DatafileBadInput, CommitRefusesWhatCouldNotBeLoadedBack) {
  for (const char* text : {"x:I", "a[x:I],y:S", "a[b[x:V]]", "a[b[],B[]]"}) {
    SCOPED_TRACE(text);
    MemoryFile disk;
    Storage storage(&disk);
    test::shape(storage, text);
    test::SinkStream out;
    EXPECT_THROW(storage.commitToStream(out), EngineError);
    EXPECT_THROW(storage.commit(), EngineError);
    EXPECT_TRUE(out.bytes.empty());
    EXPECT_TRUE(disk.bytes().empty());
  }
}

// After a failed load from its own file, a commit must not write over what could not be read.
TEST(DatafileBadInput, FailedLoadProtectsTheFileFromTheNextCommit) {
  Bytes damaged = richFile();
  damaged.resize(damaged.size() - 1);
  MemoryFile disk(damaged);
  Storage storage(&disk);
  ASSERT_NE(storage.loadError(), "");
  test::shape(storage, "n[v:I]");
  test::appendRow(storage.viewRef("n").asView(), intKeyRow(IntProperty("v"), 9));
  storage.commit();
  ASSERT_GT(disk.bytes().size(), damaged.size());
  EXPECT_TRUE(std::equal(damaged.begin() + 8, damaged.end(), disk.bytes().begin() + 8));
  Storage reloaded(&disk);
  EXPECT_EQ(dumpStorage(reloaded), "n[v:I] n[(v=9)]");
}

// Nesting as deep as a description allows does not reach the call stack.
TEST(DatafileBadInput, DeepNestingLoadsAndCommits) {
  auto nested = [](int depth, bool closed) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "a[";
    text += "x:I";
    if (closed) text += std::string(size_t(depth), ']');
    return header() + describe(text) + Bytes(size_t(depth), 0x81) + Bytes{0x80};
  };
  const Bytes deepest = nested(10921, true);  // the longest description that closes every view
  Storage storage;
  ForwardStream in(deepest);
  ASSERT_TRUE(storage.loadFrom(in)) << storage.loadError();
  EXPECT_EQ(hex(test::sequentialBytes(storage)), hex(deepest));

  // Without its closing brackets a description nests half as deep again; printed back with them
  // it no longer fits a datafile, so a commit refuses it before writing anything.
  Storage unclosed;
  ForwardStream more(nested(16382, false));
  ASSERT_TRUE(unclosed.loadFrom(more)) << unclosed.loadError();
  test::SinkStream out;
  EXPECT_THROW(unclosed.commitToStream(out), EngineError);
  EXPECT_TRUE(out.bytes.empty());
}

// Random damage to sound datafiles in both layouts: every load either fails cleanly or gives a
// storage whose every value can be read. A few damaged bytes can give a table of a hundred million
// rows of empty numbers, which is sound; such a table is read as far as any sound one would be.
TEST(DatafileBadInput, RandomDamageNeverCrashes) {
  constexpr size_t kCellBudget = 100000;
  const Bytes sources[] = {richBytes(), richFile()};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  int loaded = 0, refused = 0;
  for (int layout = 0; layout < 2; ++layout) {
    for (int round = 0; round < 1500; ++round) {
      Bytes bytes = sources[layout];
      int changes = 1 + int(next() % 3);
      for (int k = 0; k < changes; ++k) {
        size_t at = 8 + next() % (bytes.size() - 8);
        bytes[at] = next() % 4 == 0 ? uint8_t(bytes[at] ^ 0x80) : uint8_t(next());
      }
      MemoryFile disk(bytes);
      ForwardStream in(bytes);
      Storage storage(layout == 1 ? &disk : nullptr);
      bool ok = layout == 1 ? storage.loadError().empty() : storage.loadFrom(in);
      if (!ok) {
        ++refused;
        expectEmpty(storage);
        continue;
      }
      ++loaded;
      try {
        dumpStorage(storage, kCellBudget);
        test::SinkStream out;
        storage.commitToStream(out);
      } catch (const std::exception& error) {
        ADD_FAILURE() << "round " << round << ": " << error.what();
      }
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace vek
