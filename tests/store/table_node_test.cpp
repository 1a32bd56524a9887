#include "engine/store/table_node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/array_handlers.h"
#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/handlers/column_handler.h"
#include "engine/handlers/int_column_handler.h"
#include "engine/handlers/subview_column_handler.h"
#include "engine/io/column.h"
#include "engine/store/field.h"
#include "tests/store/stored_table_util.h"

namespace vek {
namespace {

using test::bytesOf;
using test::hex;
using test::loadBytes;
using test::StoredTree;
using test::text;

TableNode* nodeIn(const std::vector<uint8_t>& cell) {
  TableNode* node;
  std::memcpy(&node, cell.data() + TableNode::kCellNodeOffset, sizeof node);
  return node;
}

int16_t countIn(const std::vector<uint8_t>& cell) {
  int16_t count;
  std::memcpy(&count, cell.data() + TableNode::kCellCountOffset, sizeof count);
  return count;
}

TEST(TableNode, AFreshRootHoldsItsOwnCell) {
  FileIo io;
  TableNode root(&io);
  root.setRootStructure("");
  EXPECT_TRUE(root.isRoot());
  EXPECT_EQ(root.columnCount(), 1);
  EXPECT_EQ(root.field()->columnAt(0)->bareName(), "_");
  ASSERT_EQ(root.rowSet()->rowCount(), 1);
  ASSERT_EQ(root.rowSet()->handlerCount(), 1);
  EXPECT_NE(dynamic_cast<SubviewColumnHandler*>(root.rowSet()->handlerAt(0)), nullptr);

  std::vector<uint8_t> cell = bytesOf(root.columnAt(0));
  ASSERT_EQ(cell.size(), TableNode::kCellSize);
  EXPECT_EQ(nodeIn(cell), &root);
  EXPECT_EQ(countIn(cell), 1);
  EXPECT_EQ(root.cellNode(0, 0), &root);
  EXPECT_EQ(root.childAt(0, 0), &root);

  // Converting the byte order never follows the root's own cell back into the root.
  io.setByteOrderFlag(1);
  root.fixByteOrder();
  EXPECT_THROW(root.assignChild(0, 0, nullptr), EngineError);
}

// A top-level view keeps a null cell until first use; then its node is made, empty, and the cell
// records its row count as rows come and go.
TEST(TableNode, CellsReferToTheirNodeAndItsRowCount) {
  StoredTree tree("a[x:I],b[y:S]");
  EXPECT_EQ(tree.root.columnCount(), 3);
  EXPECT_EQ(tree.root.cellNode(1, 0), nullptr);
  EXPECT_EQ(bytesOf(tree.root.columnAt(2)), std::vector<uint8_t>(16, 0));

  TableNode& a = tree.top(1);
  EXPECT_EQ(a.rowSet()->rowCount(), 0);
  EXPECT_EQ(a.parent(), &tree.root);
  EXPECT_EQ(a.rowIndex(), 0);
  tree.table(3, 1);
  std::vector<uint8_t> cell = bytesOf(tree.root.columnAt(1));
  EXPECT_EQ(nodeIn(cell), &a);
  EXPECT_EQ(countIn(cell), 3);
  EXPECT_EQ(std::vector<uint8_t>(cell.begin() + 10, cell.end()), std::vector<uint8_t>(6, 0));
  a.rowSet()->removeRows(0, 2);
  EXPECT_EQ(tree.root.cellRowCount(1, 0), 1);
  EXPECT_EQ(tree.root.cellNode(2, 0), nullptr);
}

// Nested cells follow their rows: after rows move, every child knows its row again and records
// its count in its own cell.
TEST(TableNode, ChildrenFollowTheirRows) {
  StoredTree tree("t[n:I,v[x:I]]");
  Table& t = tree.table(3);
  TableNode& top = tree.top();
  ViewProperty v("v");
  IntProperty n("n"), x("x");
  for (int16_t r = 0; r < 3; ++r) {
    ValueRef(RowHandle(&t, r), n).setInt(r);
    Table* nested = top.childAt(1, r)->rowSet();
    nested->insertRows(0, OwnedRow(), int16_t(r + 1));
  }
  t.removeRows(0, 1);
  t.moveRow(1, 0);  // rows: old 2, old 1
  EXPECT_EQ(top.cellRowCount(1, 0), 3);
  EXPECT_EQ(top.cellRowCount(1, 1), 2);
  EXPECT_EQ(top.cellNode(1, 0)->rowIndex(), 0);
  EXPECT_EQ(top.cellNode(1, 1)->rowIndex(), 1);
  top.cellNode(1, 1)->rowSet()->insertRows(0, OwnedRow(), 5);
  EXPECT_EQ(top.cellRowCount(1, 1), 7);
  EXPECT_EQ(top.cellRowCount(1, 0), 3);
  EXPECT_EQ(View(&t)[0][n].asInt(), 2);
}

// A copy takes the stored structure's properties from the source and nothing else.
TEST(TableNode, AssignChildCopiesOnlyTheStoredProperties) {
  StoredTree tree("t[v[x:I,s:S]]");
  Table& t = tree.table(1);
  IntProperty x("x"), extra("extra");
  StringProperty s("s");
  View source;
  for (int i = 0; i < 3; ++i) {
    OwnedRow row;
    row[x].setInt(i * 100);
    row[extra].setInt(7);
    source.rowSet()->insertRows(source.rowCount(), row, 1);
  }
  tree.top().assignChild(0, 0, source.rowSet());
  View nested = View(&t)[0][ViewProperty("v")].asView();
  ASSERT_EQ(nested.rowCount(), 3);
  EXPECT_EQ(nested.propertyCount(), 2);
  EXPECT_EQ(nested.columnOf(extra), -1);
  EXPECT_EQ(nested[2][x].asInt(), 200);
  EXPECT_EQ(nested[2][s].asString(), "");
  EXPECT_NE(nested.rowSet(), source.rowSet());

  tree.top().assignChild(0, 0, nullptr);
  EXPECT_EQ(tree.top().cellNode(0, 0), nullptr);
  EXPECT_EQ(tree.top().cellRowCount(0, 0), 0);
  EXPECT_EQ(nested[2][x].asInt(), 200);  // the old table lives on in memory
}

// Inserting rows of a view gives each row its own copy; setting a row to the table it holds
// changes nothing.
TEST(TableNode, SubviewRowsOwnTheirCopies) {
  StoredTree tree("t[v[x:I]]");
  Table& t = tree.table();
  ViewProperty v("v");
  IntProperty x("x");
  View source;
  source.rowSet()->insertRows(0, intKeyRow(x, 5), 2);
  t.insertRows(0, viewKeyRow(v, source), 2);
  t.insertRows(2, OwnedRow(), 1);
  View table(&t);
  View first = table[0][v].asView(), second = table[1][v].asView();
  EXPECT_NE(first.rowSet(), second.rowSet());
  first[0][x].setInt(9);
  EXPECT_EQ(second[0][x].asInt(), 5);
  EXPECT_EQ(table[2][v].asView().rowCount(), 0);

  TableNode* held = tree.top().cellNode(0, 0);
  table[0][v].setView(first);
  EXPECT_EQ(tree.top().cellNode(0, 0), held);
  EXPECT_EQ(table[0][v].asView()[0][x].asInt(), 9);
  ValueBuffer other;
  setRowSetValue(other, second.rowSet());
  EXPECT_GT(tree.top().rowSet()->handlerAt(0)->compareValue(0, other), 0);
  setRowSetValue(other, first.rowSet());
  EXPECT_EQ(tree.top().rowSet()->handlerAt(0)->compareValue(0, other), 0);
}

// A cleared node whose row set a View still holds leaves that view readable, rows, values and
// nested views alike, as an in-memory table.
TEST(TableNode, ADetachedTableKeepsItsRowsAndValues) {
  IntProperty i("i");
  StringProperty s("s");
  Property b('B', "b"), m('M', "m"), d('D', "d");
  ViewProperty v("v"), w("w");
  View kept, nested;
  {
    StoredTree tree("t[i:I,s:S,b:B,m:M,d:D,v[w[i:I]]],u[i:I]");
    Table& t = tree.table(3);
    View table(&t);
    for (int16_t r = 0; r < 3; ++r) {
      table[r][i].setInt(r * 1000);
      table[r][s].setString("row " + std::to_string(r));
      ValueBuffer bytes;
      bytes.copyFrom(std::string(5000, char('a' + r)));
      table[r][b].setBytes(bytes);
      table[r][m].setBytes(bytes);
      table[r][d].setDouble(r + 0.5);
    }
    View inner = table[1][v].asView();
    inner.rowSet()->insertRows(0, OwnedRow(), 2);
    inner[1][w].asView().rowSet()->insertRows(0, intKeyRow(i, 42), 1);
    kept = table;
    nested = table[1][v].asView()[1][w].asView();
    tree.table(0, 2);  // a second top-level view, not held
  }                    // the tree and its file are gone
  ASSERT_EQ(kept.rowCount(), 3);
  for (int16_t r = 0; r < 3; ++r) {
    EXPECT_EQ(kept[r][i].asInt(), r * 1000);
    EXPECT_EQ(kept[r][s].asString(), "row " + std::to_string(r));
    EXPECT_EQ(kept[r][b].asBytes().bytes(), std::string(5000, char('a' + r)));
    EXPECT_EQ(kept[r][m].asBytes().bytes(), std::string(5000, char('a' + r)));
    EXPECT_EQ(kept[r][d].asDouble(), r + 0.5);
  }
  EXPECT_EQ(kept[0][v].asView().rowCount(), 0);
  EXPECT_EQ(kept[1][v].asView()[1][w].asView()[0][i].asInt(), 42);
  EXPECT_EQ(nested[0][i].asInt(), 42);
  Table* table = dynamic_cast<Table*>(kept.rowSet());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->persistentOwner(), nullptr);
  EXPECT_NE(dynamic_cast<IntArrayHandler*>(table->handlerAt(0)), nullptr);
  // Still an ordinary table: new rows and new properties live in memory.
  kept.rowSet()->insertRows(3, intKeyRow(i, 7), 1);
  kept[3][IntProperty("fresh")].setInt(1);
  EXPECT_EQ(kept[3][IntProperty("fresh")].asInt(), 1);
}

// Properties added outside the structure get column-backed handlers (in-memory ones for views);
// a new shape leaves them out.
TEST(TableNode, PropertiesAddedToAStoredTable) {
  StoredTree tree("t[x:I]");
  Table& t = tree.table(2);
  View table(&t);
  IntProperty added("added");
  ViewProperty sub("sub");
  table[1][added].setInt(300);
  table[0][sub].setView(View());
  EXPECT_NE(dynamic_cast<IntColumnHandler*>(t.handlerAt(1)), nullptr);
  EXPECT_NE(dynamic_cast<SubviewArrayHandler*>(t.handlerAt(2)), nullptr);
  EXPECT_EQ(bytesOf(tree.top().columnAt(1)), hex({0x00, 0x00, 0x2C, 0x01}));
  EXPECT_EQ(table[1][added].asInt(), 300);

  tree.top().buildRowSet();
  EXPECT_EQ(t.handlerCount(), 1);
  EXPECT_EQ(tree.top().columnCount(), 1);
  EXPECT_EQ(t.rowCount(), 2);
}

// A column whose type names no handler keeps the later columns at their places, reads empty,
// keeps nothing written to it and leaves its loaded bytes alone.
TEST(TableNode, UnknownTypesGetPlaceholders) {
  StoredTree tree("t[a:I,q:Q,plain,b:S]");
  TableNode& node = tree.top();
  Table& t = *node.rowSet();
  ASSERT_EQ(t.handlerCount(), 4);
  EXPECT_NE(dynamic_cast<PlaceholderHandler*>(t.handlerAt(1)), nullptr);
  EXPECT_NE(dynamic_cast<PlaceholderHandler*>(t.handlerAt(2)), nullptr);
  EXPECT_EQ(PropertyRegistry::instance().type(t.handlerAt(1)->propId()), '?');

  t.setRowCount(2);
  loadBytes(node.columnAt(1), text("opaque"));
  node.columnsLoaded();
  View table(&t);
  table[0][IntProperty("a")].setInt(5);
  table[1][StringProperty("b")].setString("bee");
  table.rowSet()->insertRows(1, OwnedRow(), 1);
  Property q('?', "q");
  ValueBuffer some;
  some.copyFrom("x");
  table[0][q].setRaw(some);
  EXPECT_EQ(table[0][q].asBytes().length(), 0);
  EXPECT_EQ(bytesOf(node.columnAt(1)), text("opaque"));
  EXPECT_EQ(bytesOf(node.columnAt(3)), text(std::string("\0\0bee", 5)));
  EXPECT_EQ(table[2][StringProperty("b")].asString(), "bee");

  View kept = table;
  tree.root.clear();
  EXPECT_EQ(kept[2][StringProperty("b")].asString(), "bee");
  EXPECT_EQ(kept[0][q].asBytes().length(), 0);
}

// After a load in the other byte order, fixByteOrder turns every packed column of every nested
// table into the machine's order, the counts of bytes and memo columns included.
TEST(TableNode, FixByteOrderReachesEveryNestedTable) {
  StoredTree tree("t[n:I,v[x:I,b:B,m:M,d:D]]", 1);
  Table& t = tree.table(2);
  View table(&t);
  IntProperty n("n"), x("x");
  Property b('B', "b"), m('M', "m"), d('D', "d");
  ValueBuffer big;
  big.copyFrom(std::string(300, 'z'));
  table[1][n].setInt(1000);
  View inner = table[1][ViewProperty("v")].asView();
  inner.rowSet()->insertRows(0, OwnedRow(), 1);
  inner[0][x].setInt(-2);
  inner[0][b].setBytes(big);
  inner[0][m].setBytes(big);
  inner[0][d].setDouble(2.0);
  TableNode& nested = *tree.top().cellNode(1, 1);
  EXPECT_EQ(bytesOf(tree.top().columnAt(0)), hex({0, 0, 0x03, 0xE8}));
  EXPECT_EQ(bytesOf(nested.columnAt(0)), hex({0xFE}));
  EXPECT_EQ(bytesOf(nested.columnAt(1)), hex({0x01, 0x2C}));
  EXPECT_EQ(bytesOf(nested.columnAt(2)), hex({0x01, 0x2C}));
  EXPECT_EQ(bytesOf(nested.columnAt(3)), hex({0x40, 0, 0, 0, 0, 0, 0, 0}));

  tree.root.fixByteOrder();
  tree.io.setByteOrderFlag(0);
  EXPECT_EQ(bytesOf(tree.top().columnAt(0)), hex({0, 0, 0xE8, 0x03}));
  EXPECT_EQ(bytesOf(nested.columnAt(1)), hex({0x2C, 0x01}));
  EXPECT_EQ(bytesOf(nested.columnAt(2)), hex({0x2C, 0x01}));
  EXPECT_EQ(bytesOf(nested.columnAt(3)), hex({0, 0, 0, 0, 0, 0, 0, 0x40}));
  // The handlers derive the same values again when the columns are looked at afresh.
  nested.columnsLoaded();
  tree.top().columnsLoaded();
  EXPECT_EQ(table[1][n].asInt(), 1000);
  EXPECT_EQ(inner[0][x].asInt(), -2);
  EXPECT_EQ(inner[0][b].asBytes().bytes(), big.bytes());
  EXPECT_EQ(inner[0][m].asBytes().bytes(), big.bytes());
  EXPECT_EQ(inner[0][d].asDouble(), 2.0);
}

TEST(TableNode, LoadFacingSizes) {
  EXPECT_EQ(TableNode::cellBytes(3), 48u);
  EXPECT_EQ(TableNode::cellBytes(-1), 0u);
  EXPECT_EQ(TableNode::cellBytes(kMaxRowCount), uint64_t{kMaxRowCount} * 16);
  EXPECT_EQ(maxColumnBytes('I', 1, 0), 8u);
  EXPECT_EQ(maxColumnBytes('I', 100, 0), 800u);
  EXPECT_EQ(maxColumnBytes('I', 100000, 0), 800000u);
  // Values are up to 2^31 - 1 bytes; no Column passes 2^32 - 1.
  EXPECT_EQ(maxColumnBytes('S', 1, 0), 2147483648u);
  EXPECT_EQ(maxColumnBytes('S', 2, 0), 4294967295u);
  EXPECT_EQ(maxColumnBytes('B', 1, 1), 2147483647u);
  EXPECT_EQ(maxColumnBytes('B', 2, 1), 4294967294u);
  EXPECT_EQ(maxColumnBytes('I', kMaxRowCount, 0), 4294967295u);
  EXPECT_EQ(maxColumnBytes('V', 2, 0), 0u);

  StoredTree tree("t[v[x:I]]");
  tree.table(2);
  tree.top().resetViewColumn(0, 2);
  EXPECT_EQ(tree.top().columnAt(0).size(), 32u);
  EXPECT_THROW(tree.top().childAt(0, 2), EngineError);
  EXPECT_THROW(tree.top().childAt(1, 0), EngineError);  // no such view column
}

// A structure nested about as deep as a description can nest is built and torn down.
TEST(TableNode, DeepNesting) {
  const int depth = 16000;
  std::string description;
  for (int i = 0; i < depth; ++i) description += "a[";
  description += "x:I";
  StoredTree tree(description);
  TableNode* node = &tree.top();
  for (int i = 1; i < depth; ++i) {
    node->rowSet()->insertRows(0, OwnedRow(), 1);
    node = node->childAt(0, 0);
  }
  View deepest(node->rowSet());
  deepest.rowSet()->insertRows(0, intKeyRow(IntProperty("x"), 3), 1);
  tree.root.clear();
  EXPECT_EQ(deepest[0][IntProperty("x")].asInt(), 3);
}

}  // namespace
}  // namespace vek
