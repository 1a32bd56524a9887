// A datafile of 100,000 rows with every type letter and an integer column at every width, in both
// layouts and both byte orders, read back value for value. Its bytes are those of a datafile of
// 32,767 rows made the same way (within the 16-bit counts, whose bytes the fixtures pin down),
// continued: the same pieces in the same order, each column's bytes starting with the smaller
// file's, and only the numbers that count rows and bytes longer.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/io/file_io.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "tests/store/datafile_test_util.h"

namespace vek {
namespace {

using test::Bytes;
using test::ForwardStream;

constexpr RowIndex kRows = 100000;
constexpr RowIndex kOldLimit = 32767;
constexpr const char* kStructure =
    "big[i0:I,i1:I,i2:I,i4:I,i8:I,i16:I,i32:I,f:F,d:D,s:S,b:B,m:M,v[k:I,t:S]]";
constexpr int kWidths[] = {0, 1, 2, 4, 8, 16, 32};
// The integer columns packed below 8 bits a row, and the sizes of b (0 to 4: 4 bits a row): the
// last byte of the smaller file's column holds rows the larger file adds.
const std::vector<std::string> kBitPacked = {"i1", "i2", "i4", "b"};

// Every row's values, a function of the row alone.
int32_t intAt(int width, RowIndex r) {
  switch (width) {
    case 0:
      return 0;
    case 1:
      return r % 2;
    case 2:
      return r % 4;
    case 4:
      return r % 16;
    case 8:
      return r % 256 - 128;
    case 16:
      return r % 65536 - 32768;
    default:
      return int32_t(uint32_t(r) * 2654435761u);
  }
}
std::string textAt(RowIndex r) {
  return "s" + std::to_string(r) + (r % 7 == 0 ? std::string(size_t(r % 50), 'x') : "");
}
std::string bytesAt(RowIndex r) {
  return std::string(size_t(r % 5), char(r));
}
std::string memoAt(RowIndex r) {
  return r % 3 == 0 ? std::string(size_t(r % 200), char('a' + r % 26)) : "";
}
RowIndex nestedRowsAt(RowIndex r) {
  return r % 997 == 0 ? (r / 997) % 3 + 1 : 0;
}

struct Props {
  std::vector<IntProperty> ints{IntProperty("i0"), IntProperty("i1"), IntProperty("i2"),
                                IntProperty("i4"), IntProperty("i8"), IntProperty("i16"),
                                IntProperty("i32")};
  Property f{'F', "f"}, d{'D', "d"}, b{'B', "b"}, m{'M', "m"};
  StringProperty s{"s"};
  ViewProperty v{"v"};
  IntProperty k{"k"};
  StringProperty t{"t"};
};

void fill(Storage& storage, RowIndex rows) {
  Props p;
  test::shape(storage, kStructure);
  View big = storage.viewRef("big").asView();
  big.setSize(rows);
  for (RowIndex r = 0; r < rows; ++r) {
    RowHandle row = big[r];
    for (size_t w = 0; w < p.ints.size(); ++w) row[p.ints[w]].setInt(intAt(kWidths[w], r));
    row[p.f].setFloat(r * 0.5);
    row[p.d].setDouble(r / 3.0);
    row[p.s].setString(textAt(r));
    ValueBuffer value;
    value.copyFrom(bytesAt(r));
    row[p.b].setBytes(value);
    value.copyFrom(memoAt(r));
    row[p.m].setBytes(value);
    if (nestedRowsAt(r) == 0) continue;
    View nested = row[p.v].asView();
    for (RowIndex j = 0; j < nestedRowsAt(r); ++j) {
      OwnedRow inner;
      inner[p.k].setInt(r + j);
      inner[p.t].setString("t" + std::to_string(r) + "." + std::to_string(j));
      test::appendRow(nested, inner);
    }
  }
}

// Every value, row by row; stops at the first difference.
void expectValues(const Storage& storage, RowIndex rows) {
  Props p;
  ASSERT_EQ(storage.description(), kStructure);
  View big = storage.viewRef("big").asView();
  ASSERT_EQ(big.rowCount(), rows);
  // An empty subview is seen by comparison, which reads the cell without making a nested table.
  const int16_t v = big.columnOf(p.v);
  ValueBuffer none;
  setRowSetValue(none, nullptr);
  for (RowIndex r = 0; r < rows; ++r) {
    SCOPED_TRACE(::testing::Message() << "row " << r);
    RowHandle row = big[r];
    for (size_t w = 0; w < p.ints.size(); ++w) {
      ASSERT_EQ(row[p.ints[w]].asInt(), intAt(kWidths[w], r)) << p.ints[w].name();
    }
    ASSERT_EQ(row[p.f].asFloat(), r * 0.5);
    ASSERT_EQ(row[p.d].asDouble(), r / 3.0);
    ASSERT_EQ(row[p.s].asString(), textAt(r));
    ASSERT_EQ(row[p.b].asBytes().bytes(), bytesAt(r));
    ASSERT_EQ(row[p.m].asBytes().bytes(), memoAt(r));
    if (nestedRowsAt(r) == 0) {
      ASSERT_EQ(big.rowSet()->compareColumnValue(r, v, none), 0);
      continue;
    }
    View nested = row[p.v].asView();
    ASSERT_EQ(nested.rowCount(), nestedRowsAt(r));
    for (RowIndex j = 0; j < nested.rowCount(); ++j) {
      ASSERT_EQ(nested[j][p.k].asInt(), r + j);
      ASSERT_EQ(nested[j][p.t].asString(), "t" + std::to_string(r) + "." + std::to_string(j));
    }
  }
}

// A sequential datafile of kStructure cut into its pieces, read with the format's rules alone:
// header, continuation list, description, the row count of big, then each column's entries (a
// size and that many bytes; B and M two entries; M's memo bytes inline after them), then per row
// the nested table's row count and, for a row with rows, its two column entries.
struct Piece {
  std::string what;
  bool number = false;
  uint64_t value = 0;
  Bytes bytes;
};

class Walker {
 public:
  explicit Walker(const Bytes& file) : file_(file) {}

  std::vector<Piece> walk(RowIndex rows) {
    take("header", 8);
    number("continuation list");
    take("description", number("description length"));
    if (number("rows") != uint64_t(rows)) ADD_FAILURE() << "the row count is not " << rows;
    for (const char* column : {"i0", "i1", "i2", "i4", "i8", "i16", "i32", "f", "d", "s"}) {
      entry(column);
    }
    entry("b");
    entry("b bytes");
    entry("m");
    entry("m positions");
    uint64_t memoBytes = 0;
    for (RowIndex r = 0; r < rows; ++r) memoBytes += memoAt(r).size();
    take("m memos", memoBytes);
    for (RowIndex r = 0; r < rows; ++r) {
      const std::string row = "v[" + std::to_string(r) + "]";
      if (number(row) == 0) continue;
      entry(row + ".k");
      entry(row + ".t");
    }
    if (at_ != file_.size()) ADD_FAILURE() << (file_.size() - at_) << " bytes are left over";
    return std::move(pieces_);
  }

 private:
  uint64_t number(const std::string& what) {
    uint64_t value = 0;
    for (;;) {
      if (at_ >= file_.size()) {
        ADD_FAILURE() << "the file ends in " << what;
        return 0;
      }
      const uint8_t byte = file_[at_++];
      value = value * 128 + (byte & 0x7F);
      if ((byte & 0x80) != 0) break;
    }
    pieces_.push_back(Piece{what, true, value, {}});
    return value;
  }
  void take(const std::string& what, uint64_t count) {
    const uint64_t n = std::min<uint64_t>(count, file_.size() - at_);
    if (n < count) ADD_FAILURE() << "the file ends in " << what;
    pieces_.push_back(Piece{
        what, false, 0, Bytes(file_.begin() + ptrdiff_t(at_), file_.begin() + ptrdiff_t(at_ + n))});
    at_ += n;
  }
  void entry(const std::string& what) { take(what, number(what + " size")); }

  const Bytes& file_;
  size_t at_ = 0;
  std::vector<Piece> pieces_;
};

// small is the datafile of kOldLimit rows, large that of kRows rows, made the same way.
void expectContinued(const Bytes& small, const Bytes& large) {
  const std::vector<Piece> a = Walker(small).walk(kOldLimit);
  const std::vector<Piece> b = Walker(large).walk(kRows);
  ASSERT_FALSE(::testing::Test::HasFailure());
  size_t j = 0;
  for (const Piece& piece : a) {
    // The larger file holds the rows of v past kOldLimit after those of the smaller one.
    while (j < b.size() && b[j].what != piece.what) ++j;
    ASSERT_LT(j, b.size()) << piece.what << " is missing from the larger file";
    const Piece& other = b[j];
    SCOPED_TRACE(piece.what);
    ASSERT_EQ(piece.number, other.number);
    if (piece.number) {
      // Only the counts of rows and the sizes of the columns that grew differ.
      const bool grows =
          piece.what == "rows" || (piece.what.ends_with(" size") && piece.what.rfind("v[", 0) != 0);
      if (!grows) {
        ASSERT_EQ(piece.value, other.value);
      } else if (piece.value > 0) {
        ASSERT_GT(other.value, piece.value);
      }
      continue;
    }
    size_t same = piece.bytes.size();
    for (const std::string& packed : kBitPacked) {
      if (piece.what == packed && same > 0) --same;
    }
    ASSERT_GE(other.bytes.size(), piece.bytes.size());
    ASSERT_TRUE(
        std::equal(piece.bytes.begin(), piece.bytes.begin() + ptrdiff_t(same), other.bytes.begin()))
        << "the bytes differ within the first " << same;
  }
}

// An empty datafile in the machine's byte order or in the other one.
Bytes emptyFile(bool otherOrder) {
  Bytes bytes = {0x4A, 0x4C, 0x1A, 0x80, 0, 0, 0, 0, 0x80, 0x80};
  if (otherOrder != (std::endian::native == std::endian::big)) std::swap(bytes[0], bytes[1]);
  return bytes;
}

TEST(DatafileLarge, HundredThousandRowsInBothLayoutsAndByteOrders) {
  for (bool otherOrder : {false, true}) {
    SCOPED_TRACE(otherOrder ? "other byte order" : "machine byte order");
    MemoryFile disk(emptyFile(otherOrder));
    Bytes sequential;
    {
      Storage storage(&disk);
      ASSERT_EQ(storage.loadError(), "");
      fill(storage, kRows);
      sequential = test::sequentialBytes(storage);
      storage.commit();
    }
    ASSERT_EQ(sequential[0], emptyFile(otherOrder)[0]);
    {
      Storage fromStream;
      ForwardStream in(sequential);
      ASSERT_TRUE(fromStream.loadFrom(in)) << fromStream.loadError();
      ASSERT_NO_FATAL_FAILURE(expectValues(fromStream, kRows));
    }
    {
      Storage opened(&disk);
      ASSERT_EQ(opened.loadError(), "");
      EXPECT_EQ(opened.fileIo().byteOrderFlag(), otherOrder ? 1 : 0);
      ASSERT_NO_FATAL_FAILURE(expectValues(opened, kRows));
    }

    MemoryFile smallDisk(emptyFile(otherOrder));
    Storage small(&smallDisk);
    fill(small, kOldLimit);
    ASSERT_NO_FATAL_FAILURE(expectContinued(test::sequentialBytes(small), sequential));
  }
}

}  // namespace
}  // namespace vek
