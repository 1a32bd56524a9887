#include "engine/handlers/string_column_handler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/handlers/bytes_column_handler.h"
#include "engine/handlers/memo_column_handler.h"
#include "engine/io/column.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "tests/store/stored_table_util.h"
#include "tests/support/streams.h"

namespace vek {
namespace {

using test::bytesOf;
using test::CountingFile;
using test::hex;
using test::loadBytes;
using test::StoredTree;
using test::text;

ValueBuffer value(const std::string& s) {
  ValueBuffer b;
  b.copyFrom(s);
  return b;
}

// The top-level table t with one column x of the letter, and its handler.
template <typename Handler>
struct OneColumn {
  explicit OneColumn(char type, File* file = nullptr)
      : tree(std::string("t[x:") + type + "]", 0, file) {}

  TableNode& node() { return tree.top(); }
  Table& table() { return *node().rowSet(); }
  Handler& handler() { return dynamic_cast<Handler&>(*table().handlerAt(0)); }
  Column& column() { return node().columnAt(0); }

  void grow(int16_t rows) {
    Table& t = table();
    t.insertRows(t.rowCount(), OwnedRow(), int16_t(rows - t.rowCount()));
  }
  void set(int16_t row, const std::string& s) { handler().setValue(row, value(s)); }
  std::string get(int16_t row) {
    ValueBuffer b;
    handler().getValue(row, b);
    return std::string(b.bytes());
  }
  void insert(int16_t at, const std::string& s, int16_t count) {
    table().setRowCount(table().rowCount() + count);
    handler().insertValues(at, value(s), count);
  }
  void remove(int16_t at, int16_t count) {
    table().setRowCount(table().rowCount() - count);
    handler().removeValues(at, count);
  }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int16_t r = 0; r < table().rowCount(); ++r) out.push_back(get(r));
    return out;
  }

  StoredTree tree;
};

using Strings = OneColumn<StringColumnHandler>;
using Bytes = OneColumn<BytesColumnHandler>;
using Memos = OneColumn<MemoColumnHandler>;

TEST(StringColumn, ColumnBytes) {
  {
    SCOPED_TRACE("row 2 of an empty three-row column");
    Strings c('S');
    c.grow(3);
    c.set(2, "ab");
    EXPECT_EQ(bytesOf(c.column()), hex({0x00, 0x00, 0x61, 0x62}));
    EXPECT_EQ(c.rows(), (std::vector<std::string>{"", "", "ab"}));
    c.set(2, "");
    EXPECT_EQ(bytesOf(c.column()), hex({0x00, 0x00}));
  }
  {
    SCOPED_TRACE("two rows of an empty column, then two more inserted");
    Strings c('S');
    c.grow(2);
    c.set(0, "a");
    EXPECT_EQ(bytesOf(c.column()), text("a"));
    c.set(1, "b");
    EXPECT_EQ(bytesOf(c.column()), text(std::string("a\0b", 3)));
    c.insert(1, "x", 2);
    EXPECT_EQ(bytesOf(c.column()), text(std::string("a\0x\0x\0b", 7)));
    EXPECT_EQ(c.rows(), (std::vector<std::string>{"a", "x", "x", "b"}));
    c.set(1, "long");
    EXPECT_EQ(bytesOf(c.column()), text(std::string("a\0long\0x\0b", 10)));
    c.remove(0, 2);
    EXPECT_EQ(bytesOf(c.column()), text(std::string("x\0b", 3)));
  }
  {
    SCOPED_TRACE("empty rows past the stored texts take no bytes");
    Strings c('S');
    c.grow(1);
    c.set(0, "a");
    c.insert(1, "", 4);
    EXPECT_EQ(bytesOf(c.column()), text("a"));
    c.remove(2, 3);
    c.remove(1, 1);
    EXPECT_EQ(bytesOf(c.column()), text("a"));
    c.insert(1, "", 2);
    c.insert(3, "z", 1);
    EXPECT_EQ(bytesOf(c.column()), text(std::string("a\0\0\0z\0", 6)));
  }
}

// Texts with and without a final zero byte read the same; rows past them read empty.
TEST(StringColumn, LoadedTextsWithOrWithoutTheLastTerminator) {
  for (const std::string& bytes : {std::string("ab\0cd\0", 6), std::string("ab\0cd", 5)}) {
    Strings c('S');
    c.table().setRowCount(3);
    loadBytes(c.column(), text(bytes));
    c.handler().columnsLoaded();
    EXPECT_EQ(c.rows(), (std::vector<std::string>{"ab", "cd", ""}));
    c.set(2, "e");
    EXPECT_EQ(c.rows(), (std::vector<std::string>{"ab", "cd", "e"}));
    EXPECT_EQ(bytesOf(c.column()), text(std::string("ab\0cd\0e", 7)));
  }
}

// A text holding a zero byte is cut there, so no later row moves and the row count stays.
TEST(StringColumn, AZeroByteEndsTheText) {
  Strings c('S');
  c.grow(3);
  c.set(0, "one");
  c.set(2, "three");
  c.set(1, std::string("tw\0o", 4));
  c.insert(3, std::string("\0x", 2), 2);
  EXPECT_EQ(c.rows(), (std::vector<std::string>{"one", "tw", "three", "", ""}));

  Strings reread('S');
  reread.table().setRowCount(5);
  loadBytes(reread.column(), bytesOf(c.column()));
  EXPECT_EQ(reread.rows(), c.rows());
}

TEST(StringColumn, LongTextsAcrossChunks) {
  Strings c('S');
  c.grow(4);
  const std::string big(10000, 'q'), other(5000, 'r');
  c.set(1, big);
  c.set(3, other);
  c.set(0, "front");
  EXPECT_EQ(c.rows(), (std::vector<std::string>{"front", big, "", other}));
  ValueBuffer shout = value("FRONT");
  EXPECT_EQ(c.handler().compareValue(0, shout), 0);
}

// The reader of every row in order gives what getValue gives row by row: texts in one chunk,
// texts across chunk boundaries and across the gap, empty texts, a last text without its zero and
// rows past the stored texts; and so does one that first passes over some rows.
TEST(StringColumn, TextReaderGivesEveryRowInOrder) {
  auto readAll = [](Strings& c) {
    std::vector<std::string> out;
    for (int16_t first = 0; first <= c.table().rowCount(); ++first) {
      StringColumnHandler::TextReader reader(c.handler());
      reader.skip(first);
      std::vector<std::string> rest;
      for (int16_t r = first; r < c.table().rowCount(); ++r) rest.emplace_back(reader.next());
      if (first == 0) out = rest;
      std::vector<std::string> expected(out.begin() + first, out.end());
      EXPECT_EQ(rest, expected) << "from row " << first;
    }
    return out;
  };
  {
    SCOPED_TRACE("edited: long texts and a gap in the middle");
    Strings c('S');
    c.grow(6);
    c.set(0, "front");
    c.set(1, std::string(10000, 'q'));
    c.set(3, std::string(4090, 'r'));
    c.set(4, "x");
    c.set(2, "gap here");  // leaves the Column's gap after row 2
    EXPECT_EQ(readAll(c), c.rows());
  }
  {
    SCOPED_TRACE("loaded without the last zero, rows past the texts");
    Strings c('S');
    c.table().setRowCount(4);
    std::string bytes = std::string(4094, 'a') + std::string("\0bcd\0\0ef", 8);
    loadBytes(c.column(), text(bytes));
    c.handler().columnsLoaded();
    EXPECT_EQ(readAll(c), (std::vector<std::string>{std::string(4094, 'a'), "bcd", "", "ef"}));
    EXPECT_EQ(readAll(c), c.rows());
    c.table().setRowCount(6);
    EXPECT_EQ(readAll(c), c.rows());
  }
}

// The row starts found in pieces on threads of their own give every row the text a scan gives,
// to reads by row and to readers that pass over rows: texts across the pieces' boundaries, a last
// text without its zero, rows past the texts, and a column without bytes.
TEST(StringColumn, RowStartsFoundOnThreadsReadAsAScan) {
  std::vector<std::string> texts;
  std::string bytes;
  for (int r = 0; bytes.size() < 700000; ++r) {
    texts.push_back(r % 97 == 0 ? std::string(9000, char('a' + r % 26))
                                : "row " + std::to_string(r));
    bytes += texts.back();
    bytes += '\0';
  }
  texts.push_back("last");
  bytes += "last";
  for (size_t extra : {size_t{0}, size_t{3}}) {
    Strings c('S');
    c.table().setRowCount(RowIndex(texts.size() + extra));
    loadBytes(c.column(), text(bytes));
    c.handler().columnsLoaded();
    std::unique_ptr<TextRowStarts> starts = c.handler().findRowStarts();
    ASSERT_GT(starts->pieces(), 2u);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < starts->pieces(); ++k) threads.emplace_back([&, k] { starts->find(k); });
    for (std::thread& t : threads) t.join();
    starts->finish();
    std::vector<std::string> expected = texts;
    expected.resize(texts.size() + extra);
    EXPECT_EQ(c.rows(), expected);
    for (RowIndex first : {RowIndex(0), RowIndex(1), RowIndex(97), RowIndex(texts.size() - 1),
                           RowIndex(texts.size() + extra)}) {
      StringColumnHandler::TextReader reader(c.handler());
      reader.skip(first);
      std::vector<std::string> rest;
      for (RowIndex r = first; r < RowIndex(expected.size()); ++r) rest.emplace_back(reader.next());
      EXPECT_EQ(rest, std::vector<std::string>(expected.begin() + first, expected.end()))
          << "from row " << first;
    }
  }
  Strings empty('S');
  empty.table().setRowCount(2);
  std::unique_ptr<TextRowStarts> none = empty.handler().findRowStarts();
  EXPECT_EQ(none->pieces(), 0u);
  none->finish();
  EXPECT_EQ(empty.rows(), (std::vector<std::string>{"", ""}));
}

// Scans made on one thread and read on threads of their own, each from its own first row, as the
// browser's word index reads the parts of a large view: over a datafile read lazily, no scan
// finds the Column loaded by another (make test-tsan runs this under ThreadSanitizer).
TEST(StringColumn, ScansReadOnThreadsOfALazilyReadDatafile) {
  namespace fs = std::filesystem;
  const fs::path path =
      fs::temp_directory_path() / ("vek-text-scans-" + std::to_string(::getpid()) + ".vek");
  const StringProperty name("scan_name");
  // Texts of 5 to 9 bytes: about a hundred of the Column's chunks.
  constexpr RowIndex kRows = 50000;
  auto textOf = [](RowIndex r) { return "row " + std::to_string(r * 7919 % 100003); };
  {
    Storage storage(path.string(), true);
    View rows = storage.getAs("texts[scan_name:S]");
    rows.setSize(kRows);
    for (RowIndex r = 0; r < kRows; ++r) rows[r][name].setString(textOf(r));
    storage.commit();
  }
  Storage storage(path.string(), false);
  const View rows = storage.viewRef("texts").asView();
  constexpr int kParts = 4;
  std::vector<std::unique_ptr<TextScan>> scans;
  for (int p = 0; p < kParts; ++p) scans.push_back(rows.scanTexts(name));
  ASSERT_NE(scans[0], nullptr);
  std::vector<RowIndex> wrong(kParts, 0);
  std::vector<std::thread> threads;
  for (int p = 0; p < kParts; ++p) {
    threads.emplace_back([&, p] {
      const RowIndex begin = kRows / kParts * p;
      const RowIndex end = kRows / kParts * (p + 1);
      scans[p]->skip(begin);
      for (RowIndex r = begin; r < end; ++r) wrong[p] += scans[p]->next() != textOf(r);
    });
  }
  for (std::thread& t : threads) t.join();
  fs::remove(path);
  EXPECT_EQ(wrong, std::vector<RowIndex>(kParts, 0));
}

// A value lent by the column itself (or by any Column of the file) is copied before it changes.
TEST(BytesColumn, ValueLentByTheSameColumn) {
  Bytes c('B');
  c.grow(3);
  const std::string big(3000, 'b');
  c.set(0, std::string("a\0c", 3));
  c.set(2, big);
  ValueBuffer lent;
  c.handler().getValue(2, lent);
  ASSERT_TRUE(lent.borrowed());
  c.handler().setValue(0, lent);  // the bytes of row 2 move while row 0 grows
  c.handler().getValue(0, lent);
  c.table().setRowCount(4);
  c.handler().insertValues(1, lent, 1);
  EXPECT_EQ(c.rows(), (std::vector<std::string>{big, big, "", big}));
}

// The cache ends after the last non-empty row; setting a later row extends it.
TEST(BytesColumn, OffsetsAndColumnBytes) {
  Bytes c('B');
  c.grow(5);
  c.set(0, "ab");
  c.set(1, "");
  EXPECT_EQ(c.handler().offsets(), (std::vector<uint32_t>{0, 2}));
  c.set(3, "xyz");
  EXPECT_EQ(c.handler().offsets(), (std::vector<uint32_t>{0, 2, 2, 2, 5}));
  EXPECT_EQ(bytesOf(c.column().aux()), text("abxyz"));
  // Counts 2, 0, 0, 3, 0 at 2 bits a row.
  EXPECT_EQ(bytesOf(c.column()), hex({0xC2, 0x00}));

  c.insert(2, "", 1);  // an empty value between non-empty rows takes no bytes
  EXPECT_EQ(bytesOf(c.column().aux()), text("abxyz"));
  EXPECT_EQ(c.rows(), (std::vector<std::string>{"ab", "", "", "", "xyz", ""}));
  c.remove(4, 2);
  EXPECT_EQ(c.rows(), (std::vector<std::string>{"ab", "", "", ""}));
  EXPECT_EQ(bytesOf(c.column().aux()), text("ab"));

  Bytes loaded('B');
  loaded.table().setRowCount(4);
  loadBytes(loaded.column(), bytesOf(c.column()));
  loadBytes(loaded.column().aux(), bytesOf(c.column().aux()));
  loaded.handler().columnsLoaded();
  EXPECT_EQ(loaded.handler().offsets(), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(loaded.rows(), c.rows());
}

// Counts that claim more bytes than the aux Column holds are cut to what is there.
TEST(BytesColumn, CountsPastTheBytesAreCut) {
  Bytes c('B');
  c.table().setRowCount(3);
  loadBytes(c.column(), hex({0x05, 0x7F, 0xFF}));  // 5, 127, -1 at 8 bits
  loadBytes(c.column().aux(), text("abcdefg"));
  c.handler().columnsLoaded();
  EXPECT_EQ(c.rows(), (std::vector<std::string>{"abcde", "fg", ""}));
  c.set(2, "z");
  EXPECT_EQ(c.rows(), (std::vector<std::string>{"abcde", "fg", "z"}));
}

// The cut counts are stored as the lengths the rows are read with, so that the Columns, loaded
// again after a row is added, read the same: the row cut short does not take the new row's bytes.
TEST(BytesColumn, CutCountsAgreeWithTheBytesAfterAChange) {
  Bytes c('B');
  c.table().setRowCount(3);
  loadBytes(c.column(), hex({0x05, 0x7F, 0xFF}));  // 5, 127, -1 at 8 bits
  loadBytes(c.column().aux(), text("abcdefg"));
  c.handler().columnsLoaded();
  c.insert(3, "wxyz", 1);
  const std::vector<std::string> shown{"abcde", "fg", "", "wxyz"};
  ASSERT_EQ(c.rows(), shown);
  Bytes loaded('B');
  loaded.table().setRowCount(4);
  loadBytes(loaded.column(), bytesOf(c.column()));
  loadBytes(loaded.column().aux(), bytesOf(c.column().aux()));
  loaded.handler().columnsLoaded();
  EXPECT_EQ(loaded.rows(), shown);
}

// A memo row never read has no memo Column; reading it loads exactly its bytes from its position.
TEST(MemoColumn, MemosLoadOnFirstRead) {
  std::vector<uint8_t> image(200, 0xEE);
  const std::string memo = "hello";
  std::copy(memo.begin(), memo.end(), image.begin() + 100);
  CountingFile file(image);
  {
    Memos c('M', &file);
    c.table().setRowCount(2);
    loadBytes(c.column(), hex({0x00, 0x05}));       // sizes 0 and 5
    loadBytes(c.column().aux(), hex({0x00, 100}));  // positions 0 and 100
    c.handler().columnsLoaded();
    EXPECT_EQ(c.handler().memoColumn(0, false), nullptr);
    EXPECT_EQ(file.bytesRead, 0u);
    EXPECT_EQ(c.get(1), memo);
    EXPECT_EQ(file.bytesRead, 5u);
    EXPECT_EQ(c.get(0), "");

    // The same length keeps the recorded position; another length forgets it.
    c.set(1, "HELLO");
    EXPECT_EQ(c.handler().memoPosition(1), 100u);
    EXPECT_TRUE(c.handler().memoColumn(1, false)->isDirty());
    c.set(1, "hi");
    EXPECT_EQ(c.handler().memoPosition(1), 0u);
    EXPECT_EQ(bytesOf(c.column()), hex({0x00, 0x02}));
    c.handler().setMemoPosition(1, 3000);
    EXPECT_EQ(c.handler().memoPosition(1), 3000u);
    EXPECT_EQ(c.get(1), "hi");
  }
}

TEST(MemoColumn, InsertRemoveAndLentValues) {
  Memos c('M');
  const std::string big(3000, 'm');
  c.insert(0, big, 2);
  c.insert(1, "", 1);
  EXPECT_EQ(c.rows(), (std::vector<std::string>{big, "", big}));
  EXPECT_EQ(c.handler().memoColumn(1, false), nullptr);
  ValueBuffer lent;
  c.handler().getValue(0, lent);
  ASSERT_TRUE(lent.borrowed());
  c.handler().setValue(0, lent);  // its own bytes
  c.handler().getValue(0, lent);
  c.handler().setValue(1, lent);
  c.remove(2, 1);
  EXPECT_EQ(c.rows(), (std::vector<std::string>{big, big}));
}

// A count no value can have is damage: the row reads empty and has no memo bytes to load.
TEST(MemoColumn, ImpossibleCountsReadEmpty) {
  Memos c('M');
  c.table().setRowCount(2);
  loadBytes(c.column(), hex({0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}));  // -2^31, -1
  c.handler().columnsLoaded();
  EXPECT_EQ(c.handler().memoColumn(0, false), nullptr);
  EXPECT_EQ(c.handler().memoColumn(1, false), nullptr);
  EXPECT_EQ(c.rows(), (std::vector<std::string>{"", ""}));
  c.set(0, "ok");
  EXPECT_EQ(c.get(0), "ok");
}

}  // namespace
}  // namespace vek
