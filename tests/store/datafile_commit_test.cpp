// Round trips through both layouts, and the promises of a commit into the storage's own file:
// unchanged Columns stay, changed ones and the structure area go into free space, the previous
// state stays intact until the header changes, and the file ends at its last used byte.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <iostream>
#include <utility>

#include "engine/io/column.h"
#include "engine/io/file_io.h"
#include "engine/store/field.h"
#include "engine/store/free_space_map.h"
#include "engine/store/serializer.h"
#include "tests/store/datafile_test_util.h"
#include "tests/support/fault_files.h"
#include "tests/support/fault_loop.h"

namespace vek {
namespace {

using test::Bytes;
using test::dumpStorage;
using test::FaultyFile;
using test::ForwardStream;
using test::hex;

uint32_t structurePosition(const Bytes& file) {
  return uint32_t(file[4]) | uint32_t(file[5]) << 8 | uint32_t(file[6]) << 16 |
         uint32_t(file[7]) << 24;
}

// Position and size of every stored Column (aux Columns included), in walk order.
std::vector<std::pair<uint32_t, uint32_t>> columnPlaces(Storage& storage) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  std::vector<TableNode*> nodes = {&storage.core().root()};
  while (!nodes.empty()) {
    TableNode* node = nodes.back();
    nodes.pop_back();
    const Field& field = *node->field();
    for (int16_t c = node->isRoot() ? 1 : 0; c < field.columnCount(); ++c) {
      if (field.columnAt(c)->isView()) {
        for (int16_t r = node->rowSet()->rowCount() - 1; r >= 0; --r) {
          if (TableNode* child = node->cellNode(c, r)) nodes.push_back(child);
        }
        continue;
      }
      for (Column* col = &node->columnAt(c); col != nullptr; col = col->existingAux()) {
        out.emplace_back(col->position(), col->size());
      }
    }
  }
  return out;
}

// The changes that turn the rich storage into a second state: a value of every kind.
void change(Storage& storage) {
  View people = storage.viewRef("people").asView();
  people[1][IntProperty("age")].setInt(123456);
  people[2][StringProperty("name")].setString("renamed");
  ValueBuffer same(people[3][Property('M', "notes")].asBytes());
  same.makeOwned();
  std::string text(same.bytes());
  text[0] = '#';
  same.copyFrom(text);
  people[3][Property('M', "notes")].setBytes(same);  // same length
  ValueBuffer longer;
  longer.copyFrom(std::string(900, 'L'));
  people[6][Property('M', "notes")].setBytes(longer);
  View pets = people[4][ViewProperty("pets")].asView();
  test::appendRow(pets, stringKeyRow(StringProperty("kind"), "newt"));
}

TEST(DatafileCommit, StreamRoundTrip) {
  Storage storage;
  test::buildRichStorage(storage, test::kOneLevelRichStructure);
  const std::string expected = dumpStorage(storage);
  const Bytes bytes = test::sequentialBytes(storage);
  EXPECT_EQ(dumpStorage(storage), expected);  // a stream commit changes nothing

  Storage loaded;
  ForwardStream in(bytes);
  ASSERT_TRUE(loaded.loadFrom(in)) << loaded.loadError();
  EXPECT_EQ(dumpStorage(loaded), expected);
  EXPECT_EQ(hex(test::sequentialBytes(loaded)), hex(bytes));
  // Trailing bytes after a sequential datafile are never taken for part of it.
  Bytes padded = bytes;
  padded.resize(bytes.size() + 3000, 0x00);
  Storage withTail;
  ForwardStream tail(padded);
  ASSERT_TRUE(withTail.loadFrom(tail)) << withTail.loadError();
  EXPECT_EQ(dumpStorage(withTail), expected);
}

TEST(DatafileCommit, FileRoundTripAndSecondCommit) {
  MemoryFile disk;
  std::string expected;
  {
    Storage storage(&disk);
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    expected = dumpStorage(storage);
    EXPECT_TRUE(storage.commit());
    EXPECT_EQ(disk.bytes().size(), storage.core().freeSpace().endOfUse());
    // Written Columns are clean and read back from the file.
    for (auto [position, size] : columnPlaces(storage)) {
      if (size > 0) {
        EXPECT_GE(position, 8u);
      }
    }
    EXPECT_EQ(dumpStorage(storage), expected);
  }
  const Bytes first = disk.bytes();

  Storage storage(&disk);
  ASSERT_EQ(storage.loadError(), "");
  EXPECT_EQ(dumpStorage(storage), expected);
  const auto places = columnPlaces(storage);

  // Nothing changed: only a new structure area, in space the first state does not use.
  EXPECT_FALSE(storage.commit());
  const Bytes second = disk.bytes();
  EXPECT_EQ(columnPlaces(storage), places);
  EXPECT_NE(structurePosition(second), structurePosition(first));
  EXPECT_EQ(second.size(), storage.core().freeSpace().endOfUse());
  EXPECT_TRUE(std::equal(first.begin() + 8, first.end(), second.begin() + 8));

  // Further unchanged commits reuse the space the structure area leaves behind: the file stops
  // growing.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(storage.commit());
  EXPECT_LE(disk.bytes().size(), second.size());
  Storage reloaded(&disk);
  EXPECT_EQ(dumpStorage(reloaded), expected);
}

TEST(DatafileCommit, ChangedColumnsMoveAndTheRestStay) {
  MemoryFile disk;
  {
    Storage storage(&disk);
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    storage.commit();
  }
  Storage storage(&disk);
  dumpStorage(storage);  // reading makes the nodes of the tables without rows too
  const auto before = columnPlaces(storage);
  change(storage);
  std::string expected = dumpStorage(storage);
  EXPECT_TRUE(storage.commit());
  const auto after = columnPlaces(storage);
  ASSERT_EQ(after.size(), before.size());
  size_t moved = 0;
  for (size_t i = 0; i < before.size(); ++i) moved += after[i] != before[i];
  EXPECT_GT(moved, 0u);
  EXPECT_LT(moved, before.size() / 2);
  EXPECT_EQ(disk.bytes().size(), storage.core().freeSpace().endOfUse());

  Storage reloaded(&disk);
  ASSERT_EQ(reloaded.loadError(), "");
  EXPECT_EQ(dumpStorage(reloaded), expected);
  // A stream written from the random-access file loads as the same storage.
  Storage copy;
  ForwardStream in(test::sequentialBytes(reloaded));
  ASSERT_TRUE(copy.loadFrom(in));
  EXPECT_EQ(dumpStorage(copy), expected);
}

// A commit that fails at any write or flush leaves a file that still loads as its previous state
// (or, once the header is written, as the new one); the storage can then commit again.
TEST(DatafileCommit, FailureAtAnyStepKeepsThePreviousState) {
  MemoryFile start;
  std::string stateA, stateB;
  {
    Storage storage(&start);
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    storage.commit();
    stateA = dumpStorage(storage);
    change(storage);
    stateB = dumpStorage(storage);
  }
  int headerWritten = -1;
  test::atEveryFault([&](int failAt, bool& failed) {
    FaultyFile disk(start.bytes(), FaultyFile::kWrites | FaultyFile::kFlushes);
    Storage storage(&disk);
    ASSERT_EQ(storage.loadError(), "");
    change(storage);
    disk.failAtStep(failAt);
    try {
      storage.commit();
    } catch (const FileError& error) {
      failed = true;
      EXPECT_EQ(error.cause(), FileError::diskFull);
    }
    if (!failed) return;  // every step has had its failure

    MemoryFile after(disk.bytes());
    Storage reloaded(&after);
    ASSERT_EQ(reloaded.loadError(), "");
    std::string state = dumpStorage(reloaded);
    if (structurePosition(disk.bytes()) == structurePosition(start.bytes())) {
      EXPECT_EQ(state, stateA);
    } else {
      if (headerWritten < 0) headerWritten = failAt;
      EXPECT_EQ(state, stateB);
    }

    // The same storage commits again once the disk is well: nothing the old or the new state
    // uses is overwritten.
    disk.failAtStep(-1);
    storage.commit();
    MemoryFile retried(disk.bytes());
    Storage again(&retried);
    ASSERT_EQ(again.loadError(), "");
    EXPECT_EQ(dumpStorage(again), stateB);
    EXPECT_EQ(dumpStorage(storage), stateB);
  });
  // Only the very last step (making the header durable) comes after the header.
  EXPECT_GT(headerWritten, 0);
}

// A sequential file committed into: its whole structure area, column bytes included, stays as it
// was, and the new state goes after it.
TEST(DatafileCommit, SequentialFileCommittedInPlaceKeepsItsBytes) {
  Storage source;
  test::buildRichStorage(source, test::kOneLevelRichStructure);
  const Bytes sequential = test::sequentialBytes(source);
  const std::string expected = dumpStorage(source);

  MemoryFile disk(sequential);
  Storage storage(&disk);
  ASSERT_EQ(storage.loadError(), "");
  EXPECT_TRUE(storage.commit());  // everything came from the stream: all of it is new here
  const Bytes& now = disk.bytes();
  ASSERT_GT(now.size(), sequential.size());
  EXPECT_GE(structurePosition(now), sequential.size());
  EXPECT_TRUE(std::equal(sequential.begin() + 8, sequential.end(), now.begin() + 8));
  for (auto [position, size] : columnPlaces(storage)) {
    if (size > 0) {
      EXPECT_GE(position, sequential.size());
    }
  }
  Storage reloaded(&disk);
  EXPECT_EQ(dumpStorage(reloaded), expected);

  // The next commit may reuse the old sequential area, which nothing uses any more.
  change(reloaded);
  reloaded.commit();
  bool reused = false;
  for (auto [position, size] : columnPlaces(reloaded)) {
    reused |= size > 0 && position < sequential.size();
  }
  EXPECT_TRUE(reused);
}

TEST(DatafileCommit, MemosKeepTheirPlaceUntilChanged) {
  MemoryFile disk;
  {
    Storage storage(&disk);
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    storage.commit();
  }
  Storage storage(&disk);
  Property notes('M', "notes");
  View people = storage.viewRef("people").asView();
  PropHandler& handler = *people.rowSet()->handlerAt(people.columnOf(notes));
  auto memoAt = [&](int16_t row) { return handler.memoColumn(row, false)->position(); };
  const uint32_t kept = memoAt(1), changed = memoAt(3);
  change(storage);  // row 3 gets a value of the same length, row 6 a longer one
  storage.commit();
  EXPECT_EQ(memoAt(1), kept);
  EXPECT_NE(memoAt(3), changed);
  Storage reloaded(&disk);
  View again = reloaded.viewRef("people").asView();
  EXPECT_EQ(again[3][notes].asBytes().bytes()[0], '#');
  EXPECT_EQ(again[6][notes].asBytes().bytes(), std::string(900, 'L'));
  EXPECT_EQ(again[1][notes].asBytes().bytes(), std::string(101, 'B'));
}

// Every type through a datafile of the other byte order: written from a storage whose own file
// is in that order, then read from a stream (converted) and from its own file (kept).
TEST(DatafileCommit, OtherByteOrderRoundTrip) {
  Storage native;
  test::buildRichStorage(native, test::kOneLevelRichStructure);
  const std::string expected = dumpStorage(native);

  Bytes swappedEmpty = {0x4C, 0x4A, 0x1A, 0x80, 0, 0, 0, 0, 0x80, 0x80};
  if (std::endian::native == std::endian::big) swappedEmpty[0] = 0x4A, swappedEmpty[1] = 0x4C;
  MemoryFile disk(swappedEmpty);
  Storage swapped(&disk);
  ASSERT_EQ(swapped.fileIo().byteOrderFlag(), 1);
  test::buildRichStorage(swapped, test::kOneLevelRichStructure);
  EXPECT_EQ(dumpStorage(swapped), expected);
  const Bytes stream = test::sequentialBytes(swapped);
  EXPECT_EQ(stream[0], swappedEmpty[0]);
  EXPECT_NE(stream, test::sequentialBytes(native));

  Storage converted;
  ForwardStream in(stream);
  ASSERT_TRUE(converted.loadFrom(in)) << converted.loadError();
  EXPECT_EQ(converted.fileIo().byteOrderFlag(), 0);
  EXPECT_EQ(dumpStorage(converted), expected);
  EXPECT_EQ(hex(test::sequentialBytes(converted)), hex(test::sequentialBytes(native)));

  swapped.commit();
  Storage kept(&disk);
  ASSERT_EQ(kept.loadError(), "");
  EXPECT_EQ(kept.fileIo().byteOrderFlag(), 1);
  EXPECT_EQ(dumpStorage(kept), expected);
}

// Read into memory, a storage needs its file no more: every value is there, in this machine's
// byte order, after the file is wiped, and each byte of the file was read once (but for the
// serializer's buffer reaching past the structure area).
TEST(DatafileCommit, ReadIntoMemoryReadsTheFileOnceAndLetsGoOfIt) {
  Storage native;
  test::buildRichStorage(native);
  const std::string expected = dumpStorage(native);
  Bytes swappedEmpty = {0x4C, 0x4A, 0x1A, 0x80, 0, 0, 0, 0, 0x80, 0x80};
  if (std::endian::native == std::endian::big) swappedEmpty[0] = 0x4A, swappedEmpty[1] = 0x4C;

  struct Case {
    const char* what;
    Bytes start;
    bool randomAccess;
  } cases[] = {
      {"random access", {}, true},
      {"random access, other byte order", swappedEmpty, true},
      {"sequential", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::CountingFile disk(c.start);
    {
      Storage writer(&disk);
      test::buildRichStorage(writer);
      if (c.randomAccess) {
        writer.commit();
      } else {
        disk.setLength(0);
        disk.seek(0);
        writer.commitToStream(disk);
      }
    }
    disk.bytesRead = 0;
    Storage storage(&disk);
    ASSERT_EQ(storage.loadError(), "");
    storage.readIntoMemory();
    EXPECT_LE(disk.bytesRead, disk.length() + Serializer::kBufferSize);
    EXPECT_EQ(storage.fileIo().file(), nullptr);
    EXPECT_EQ(storage.fileIo().byteOrderFlag(), 0);
    disk.setLength(0);
    EXPECT_EQ(dumpStorage(storage), expected);
    EXPECT_FALSE(storage.commit());
  }
}

// A storage on its own file that takes new contents from a stream writes them into space its file
// does not use yet.
TEST(DatafileCommit, LoadFromAStreamThenCommitIntoTheOwnFile) {
  MemoryFile disk;
  {
    Storage storage(&disk);
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    storage.commit();
  }
  const Bytes before = disk.bytes();
  Storage other;
  test::shape(other, "n[v:I]");
  test::appendRow(other.viewRef("n").asView(), intKeyRow(IntProperty("v"), 77));

  Storage storage(&disk);
  ForwardStream in(test::sequentialBytes(other));
  ASSERT_TRUE(storage.loadFrom(in));
  EXPECT_TRUE(storage.commit());
  EXPECT_TRUE(std::equal(before.begin() + 8, before.end(), disk.bytes().begin() + 8));
  Storage reloaded(&disk);
  EXPECT_EQ(dumpStorage(reloaded), "n[v:I] n[(v=77)]");
}

// On a real disk file: made when missing, committed with its syncs, opened again read-only, where
// a commit is refused by the file and leaves it as it was.
TEST(DatafileCommit, DiskFileRoundTrip) {
  std::string path = std::string(VEK_BINARY_DIR) + "/datafile_commit_test.vek";
  std::remove(path.c_str());
  std::string expected;
  {
    Storage storage(path, true);
    EXPECT_NE(storage.loadError(), "");  // a new, empty file is no datafile yet
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    expected = dumpStorage(storage);
    EXPECT_TRUE(storage.commit());
  }
  Storage reader(path, false);
  ASSERT_EQ(reader.loadError(), "");
  EXPECT_EQ(dumpStorage(reader), expected);
  change(reader);
  try {
    reader.commit();
    ADD_FAILURE() << "a read-only file took a commit";
  } catch (const FileError& error) {
    EXPECT_EQ(error.cause(), FileError::accessDenied);
  }
  Storage again(path, false);
  EXPECT_EQ(dumpStorage(again), expected);
  EXPECT_THROW(Storage(path + ".missing", false), FileError);
  std::remove(path.c_str());
}

// A random-access file after ten commits that each change one column of a 10,000-row table,
// against a fresh file with the same contents.
TEST(DatafileCommit, SizeAfterTenCommitsAgainstAFreshFile) {
  MemoryFile disk;
  Storage storage(&disk);
  test::shape(storage, "t[id:I,count:I,name:S,price:D]");
  View t = storage.viewRef("t").asView();
  IntProperty id("id"), count("count");
  StringProperty name("name");
  Property price('D', "price");
  for (int i = 0; i < 10000; ++i) {
    OwnedRow row;
    row[id].setInt(i);
    row[count].setInt(i % 100);
    row[name].setString("item " + std::to_string(i * 7919 % 10007));
    row[price].setDouble(i * 0.25);
    test::appendRow(t, row);
  }
  storage.commit();
  const size_t initial = disk.bytes().size();
  const Property* columns[] = {&id, &count, &name, &price};
  for (int commit = 0; commit < 10; ++commit) {
    ValueRef cell = t[int16_t(commit * 997)][*columns[commit % 4]];
    switch (commit % 4) {
      case 0:
      case 1:
        cell.setInt(cell.asInt() + 1);
        break;
      case 2:
        cell.setString(cell.asString() + "!");
        break;
      default:
        cell.setDouble(cell.asDouble() + 1.0);
        break;
    }
    EXPECT_TRUE(storage.commit());
  }
  const size_t afterTen = disk.bytes().size();

  MemoryFile freshDisk;
  Storage fresh(&freshDisk);
  ForwardStream in(test::sequentialBytes(storage));
  ASSERT_TRUE(fresh.loadFrom(in));
  fresh.commit();
  EXPECT_EQ(dumpStorage(fresh), dumpStorage(storage));
  const size_t freshSize = freshDisk.bytes().size();
  std::cout << "10,000 rows: first commit " << initial << " bytes, after ten one-column commits "
            << afterTen << " bytes, fresh file " << freshSize << " bytes ("
            << 100.0 * double(afterTen) / double(freshSize) << "%)\n";
  ::testing::Test::RecordProperty("after_ten_commits", int(afterTen));
  ::testing::Test::RecordProperty("fresh_file", int(freshSize));
  // Space is reused: the file stays within the fresh size plus the largest column it moved.
  EXPECT_LT(afterTen, 2 * freshSize);
}

}  // namespace
}  // namespace vek
