// Shared by the stored-table tests: a storage-less tree of table nodes on an in-memory FileIo, raw
// access to a node's Column bytes, and a copy of a whole tree through its Column bytes and cell
// counts alone, in the order a datafile load fills a tree. A copy that reads back the same values
// shows that the bytes describe themselves: widths, string offsets and byte offsets are all
// derived again from sizes and row counts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/handlers/column_handler.h"
#include "engine/io/column.h"
#include "engine/io/file_io.h"
#include "engine/store/field.h"
#include "engine/store/table_node.h"

namespace vek::test {

inline std::vector<uint8_t> bytesOf(Column& column) {
  std::vector<uint8_t> bytes(column.size());
  if (!bytes.empty()) column.readBytes(0, bytes.data(), column.size());
  return bytes;
}

inline std::vector<uint8_t> hex(std::initializer_list<int> bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline std::vector<uint8_t> text(std::string_view s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Gives a Column the bytes a loader would read for it.
inline void loadBytes(Column& column, const std::vector<uint8_t>& bytes) {
  column.resetUnstored(uint32_t(bytes.size()));
  if (!bytes.empty()) column.writeBytes(0, bytes.data(), uint32_t(bytes.size()));
}

// A tree of stored tables without a storage. The FileIo outlives the nodes.
struct StoredTree {
  // file, when given, is the datafile the Columns read from.
  explicit StoredTree(std::string_view storedText, uint16_t byteOrderFlag = 0, File* file = nullptr)
      : io(file) {
    io.setByteOrderFlag(byteOrderFlag);
    root.setRootStructure(storedText);
  }

  // The node of the top-level view in root column `column`, made when missing.
  TableNode& top(int16_t column = 1) { return *root.childAt(column, 0); }
  // That node's table, grown to rows rows of empty values.
  Table& table(RowIndex rows = 0, int16_t column = 1) {
    Table& t = *top(column).rowSet();
    if (rows > t.rowCount()) t.insertRows(t.rowCount(), OwnedRow(), rows - t.rowCount());
    return t;
  }

  FileIo io;
  TableNode root{&io};
};

// Copies the tables of `from` into `to` (same Field shape, to's row count already set) the way a
// sequential load fills them: view columns get their cells and nested tables, every other column
// its Column bytes (and its aux Column for B and M, then each row's memo bytes), and the handlers
// are told once the columns are in.
inline void copyThroughBytes(TableNode& from, TableNode& to) {
  const RowIndex rows = to.rowSet()->rowCount();
  for (int16_t j = 0; j < to.field()->columnCount(); ++j) {
    Field& f = *to.field()->columnAt(j);
    if (f.isView()) {
      to.resetViewColumn(j, rows);
      for (RowIndex r = 0; r < rows; ++r) {
        const RowIndex n = from.cellRowCount(j, r);
        if (n == 0) continue;
        TableNode& child = *to.childAt(j, r);
        child.rowSet()->setRowCount(n);
        copyThroughBytes(*from.cellNode(j, r), child);
      }
      continue;
    }
    const std::string type = f.typeText();
    loadBytes(to.columnAt(j), bytesOf(from.columnAt(j)));
    if (type[0] == 'B' || type[0] == 'M') {
      loadBytes(to.columnAt(j).aux(), bytesOf(from.columnAt(j).aux()));
    }
    if (type[0] == 'M') {
      PropHandler& source = *from.rowSet()->handlerAt(j);
      PropHandler& target = *to.rowSet()->handlerAt(j);
      target.columnsLoaded();
      for (RowIndex i = 0; i < rows; ++i) {
        Column* memo = target.memoColumn(i, false);
        if (memo == nullptr) continue;
        Column* bytes = source.memoColumn(i, false);
        ASSERT_NE(bytes, nullptr);
        ASSERT_EQ(bytes->size(), memo->size());
        loadBytes(*memo, bytesOf(*bytes));
      }
    }
  }
  to.columnsLoaded();
}

}  // namespace vek::test
