// Datafiles compared byte for byte: the worked example (one storage in both layouts), the empty
// storage, and a datafile whose column numbers are big-endian.
#include <gtest/gtest.h>

#include <bit>

#include "engine/core/owned_row.h"
#include "engine/io/column.h"
#include "engine/io/file_io.h"
#include "engine/store/field.h"
#include "engine/store/free_space_map.h"
#include "tests/store/datafile_test_util.h"

namespace vek {
namespace {

using test::Bytes;
using test::dumpStorage;
using test::ForwardStream;
using test::hex;

// t[s:S] with the rows ab and c, sequential: header, empty continuation list, the description,
// the row count 2 and the string column of 5 bytes inline.
const Bytes kExampleSequential = {0x4A, 0x4C, 0x1A, 0x80, 0x00, 0x00, 0x00, 0x00,  // header
                                  0x80, 0x86, 't',  '[',  's',  ':',  'S',  ']',   // description
                                  0x82, 0x85, 'a',  'b',  0x00, 'c',  0x00};       // t, 2 rows
// The same storage committed to a new file: the column bytes at 8, the structure area at 13
// holding the column's size and position.
const Bytes kExampleRandom = {0x4A, 0x4C, 0x1A, 0x80, 0x0D, 0x00, 0x00, 0x00,  // header
                              'a',  'b',  0x00, 'c',  0x00,                    // column at 8
                              0x80, 0x86, 't',  '[',  's',  ':',  'S',  ']',   // structure area
                              0x82, 0x85, 0x88};
const Bytes kEmptySequential = {0x4A, 0x4C, 0x1A, 0x80, 0, 0, 0, 0, 0x80, 0x80};
const Bytes kEmptyRandom = {0x4A, 0x4C, 0x1A, 0x80, 8, 0, 0, 0, 0x80, 0x80};

constexpr const char* kExampleDump = "t[s:S] t[(s='ab'),(s='c')]";

bool littleEndianMachine() {
  return std::endian::native == std::endian::little;
}

void buildExample(Storage& storage) {
  test::shape(storage, "t[s:S]");
  View t = storage.viewRef("t").asView();
  StringProperty s("s");
  test::appendRow(t, stringKeyRow(s, "ab"));
  test::appendRow(t, stringKeyRow(s, "c"));
}

TEST(DatafileFixture, WorkedExampleSequential) {
  if (!littleEndianMachine()) GTEST_SKIP() << "the fixture's header names little-endian numbers";
  Storage storage;
  buildExample(storage);
  EXPECT_EQ(hex(test::sequentialBytes(storage)), hex(kExampleSequential));

  Storage loaded;
  ForwardStream in(kExampleSequential);
  ASSERT_TRUE(loaded.loadFrom(in)) << loaded.loadError();
  EXPECT_EQ(dumpStorage(loaded), kExampleDump);
  EXPECT_EQ(hex(test::sequentialBytes(loaded)), hex(kExampleSequential));
}

TEST(DatafileFixture, WorkedExampleRandomAccess) {
  if (!littleEndianMachine()) GTEST_SKIP() << "the fixture's header names little-endian numbers";
  MemoryFile file;
  {
    Storage storage(&file);
    buildExample(storage);
    EXPECT_TRUE(storage.commit());
  }
  EXPECT_EQ(hex(file.bytes()), hex(kExampleRandom));

  MemoryFile disk(kExampleRandom);
  Storage loaded(&disk);
  ASSERT_EQ(loaded.loadError(), "");
  EXPECT_EQ(dumpStorage(loaded), kExampleDump);
  // Both layouts of one storage are the same storage.
  EXPECT_EQ(hex(test::sequentialBytes(loaded)), hex(kExampleSequential));
}

TEST(DatafileFixture, EmptyStorageInBothLayouts) {
  if (!littleEndianMachine()) GTEST_SKIP() << "the fixture's header names little-endian numbers";
  Storage empty;
  EXPECT_EQ(empty.description(), "");
  EXPECT_EQ(empty.viewCount(), 0);
  EXPECT_EQ(empty.viewRef("anything").asView().rowCount(), 0);
  EXPECT_EQ(hex(test::sequentialBytes(empty)), hex(kEmptySequential));

  MemoryFile file;
  {
    Storage storage(&file);
    EXPECT_FALSE(storage.commit());  // nothing was changed
  }
  EXPECT_EQ(hex(file.bytes()), hex(kEmptyRandom));

  for (const Bytes& bytes : {kEmptySequential, kEmptyRandom}) {
    MemoryFile disk(bytes);
    Storage loaded(&disk);
    EXPECT_EQ(loaded.loadError(), "") << hex(bytes);
    EXPECT_EQ(dumpStorage(loaded), "");
  }
}

// a[x:I] with three rows, the last view b[y:S] without rows, which is the single number 80.
TEST(DatafileFixture, LoadBuildsOneNodePerTable) {
  const Bytes bytes = {0x4A, 0x4C, 0x1A, 0x80, 0,   0,   0,   0,   0x80, 0x8D, 'a',  '[',  'x', ':',
                       'I',  ']',  ',',  'b',  '[', 'y', ':', 'S', ']',  0x83, 0x81, 0x26, 0x80};
  // The 3-row 2-bit column holding 2, 1, 2 is one byte: 2 | 1 << 2 | 2 << 4.
  ASSERT_EQ(bytes.size(), 27u);
  Storage storage;
  ForwardStream in(bytes);
  ASSERT_TRUE(storage.loadFrom(in)) << storage.loadError();

  TableNode& root = storage.core().root();
  // A view without rows has no node until someone asks for it.
  EXPECT_EQ(root.cellNode(2, 0), nullptr);
  EXPECT_EQ(root.cellRowCount(2, 0), 0);
  EXPECT_EQ(dumpStorage(storage), "a[x:I],b[y:S] a[(x=2),(x=1),(x=2)] b[]");
  ASSERT_EQ(root.field()->columnCount(), 3);
  EXPECT_EQ(root.field()->columnAt(0)->describe(), "_[_]");
  TableNode* a = root.cellNode(1, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(root.cellRowCount(1, 0), 3);
  EXPECT_EQ(a->rowSet()->rowCount(), 3);
  EXPECT_EQ(a->columnAt(0).size(), 1u);
  EXPECT_EQ(*a->columnAt(0).readAddress(0), 0x26);
  // After a sequential load every Column is in memory and changed.
  EXPECT_EQ(a->columnAt(0).position(), 1u);
  EXPECT_TRUE(a->columnAt(0).isDirty());
}

// Big-endian column numbers: a[x:I] holding 1000, -2 and 300 at 16 bits.
const Bytes kBigEndian = {0x4C, 0x4A, 0x1A, 0x80, 0,    0,    0,    0,    0x80, 0x86, 'a',  '[',
                          'x',  ':',  'I',  ']',  0x83, 0x86, 0x03, 0xE8, 0xFF, 0xFE, 0x01, 0x2C};
const Bytes kBigEndianAsLittle = {0x4A, 0x4C, 0x1A, 0x80, 0,    0,    0,    0,
                                  0x80, 0x86, 'a',  '[',  'x',  ':',  'I',  ']',
                                  0x83, 0x86, 0xE8, 0x03, 0xFE, 0xFF, 0x2C, 0x01};
constexpr const char* kBigEndianDump = "a[x:I] a[(x=1000),(x=-2),(x=300)]";

TEST(DatafileFixture, OtherByteOrderFromAStreamIsConverted) {
  if (!littleEndianMachine()) GTEST_SKIP() << "the fixtures are written for a little-endian host";
  Storage storage;
  ForwardStream in(kBigEndian);
  ASSERT_TRUE(storage.loadFrom(in)) << storage.loadError();
  EXPECT_EQ(storage.fileIo().byteOrderFlag(), 0);
  EXPECT_EQ(dumpStorage(storage), kBigEndianDump);
  EXPECT_EQ(hex(test::sequentialBytes(storage)), hex(kBigEndianAsLittle));
}

// From its own file the storage keeps the file's order: values read right, and a commit writes the
// mark 4C 4A with the numbers as they were.
TEST(DatafileFixture, OtherByteOrderInTheOwnFileIsKept) {
  if (!littleEndianMachine()) GTEST_SKIP() << "the fixtures are written for a little-endian host";
  MemoryFile disk(kBigEndian);
  Storage storage(&disk);
  ASSERT_EQ(storage.loadError(), "");
  EXPECT_EQ(storage.fileIo().byteOrderFlag(), 1);
  EXPECT_EQ(dumpStorage(storage), kBigEndianDump);
  EXPECT_EQ(hex(test::sequentialBytes(storage)), hex(kBigEndian));

  EXPECT_TRUE(storage.commit());
  EXPECT_EQ(disk.bytes()[0], 0x4C);
  EXPECT_EQ(disk.bytes()[1], 0x4A);
  Storage reloaded(&disk);
  ASSERT_EQ(reloaded.loadError(), "");
  EXPECT_EQ(reloaded.fileIo().byteOrderFlag(), 1);
  EXPECT_EQ(dumpStorage(reloaded), kBigEndianDump);
}

}  // namespace
}  // namespace vek
