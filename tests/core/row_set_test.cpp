/*
 * Puts tables through the changes a row set offers: making columns, inserting, removing, moving
 * and overwriting rows, and setting cells. Many tests start from numbered(n), where the num column
 * shows where each row went and the long names show whether its text went along. After a refused
 * call the rows and columns are compared with what was there before, since a refusal must leave
 * nothing half done. Other tests follow references to nested row sets and properties, or give the
 * table an owner or a handler factory of its own.
 */
#include "engine/core/row_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/array_handlers.h"
#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/core/view.h"

namespace vek {
namespace {

class RowSetTest : public ::testing::Test {
 protected:
  // A table of n rows: num holds 0..n-1, name holds a text too long for the inline area.
  View numbered(int n) {
    View v;
    // Rows are appended one by one, and the first brings the columns with it: num at position 0
    // and name at position 1, which later tests rely on.
    for (int i = 0; i < n; ++i) {
      OwnedRow row;
      row[num_].setInt(i);
      row[name_].setString(longName(i));
      v.rowSet()->insertRows(v.rowCount(), row, 1);
    }
    return v;
  }
  // The number at the end makes each text different, so a text that ends up in the wrong row is
  // noticed.
  static std::string longName(int i) {
    return "a name well past sixteen bytes #" + std::to_string(i);
  }
  // Reads the column from top to bottom, so comparing the result checks the number of rows as well
  // as their order.
  std::vector<int> nums(const View& v) {
    std::vector<int> out;
    for (int16_t r = 0; r < v.rowCount(); ++r) out.push_back(v[r][num_].asInt());
    return out;
  }

  IntProperty num_{"rs_num"};
  StringProperty name_{"rs_name"};
  IntProperty id_{"rs_id"};
  StringProperty author_{"rs_author"};
  ViewProperty child_{"rs_child"};
};

TEST_F(RowSetTest, CreatedColumnHoldsTheEmptyValueForEveryExistingRow) {
  View empty;
  // Making a column must not make a row, even in an empty table.
  empty.rowSet()->findHandler(num_.id(), true);
  ASSERT_EQ(empty.propertyCount(), 1);
  EXPECT_EQ(empty.rowCount(), 0);

  View v = numbered(3);
  int16_t column = v.rowSet()->findHandler(author_.id(), true);
  // The two columns from numbered take positions 0 and 1, so a new one goes to the end.
  EXPECT_EQ(column, 2);
  EXPECT_EQ(v.rowSet()->findHandler(author_.id(), false), column);
  for (int16_t r = 0; r < 3; ++r) EXPECT_EQ(v[r][author_].asString(), "");
  v[2][author_].setString("x");  // the new column is a full column
  EXPECT_EQ(v[2][author_].asString(), "x");
  EXPECT_EQ(v.rowSet()->findHandler(id_.id(), false), -1);
}

TEST_F(RowSetTest, TypeLetterWithoutHandlerIsRefusedAndNothingChanges) {
  Property odd('X', "rs_odd");
  View v = numbered(2);
  EXPECT_THROW(v.rowSet()->findHandler(odd.id(), true), EngineError);
  // Writing to a cell would normally create the missing column, so this way in has to refuse the
  // letter as well.
  EXPECT_THROW(v[0][odd].setRaw(ValueBuffer()), EngineError);
  EXPECT_EQ(v.propertyCount(), 2);
  EXPECT_EQ(v.rowSet()->findHandler(odd.id(), false), -1);
}

TEST_F(RowSetTest, EmptyValueStoresTheTypesEmptyValue) {
  View v = numbered(1);
  v.rowSet()->setCell(0, num_.id(), ValueBuffer());
  v.rowSet()->setCell(0, name_.id(), ValueBuffer());
  EXPECT_EQ(v[0][num_].asInt(), 0);
  EXPECT_EQ(v[0][name_].asString(), "");
  ValueBuffer raw;
  ASSERT_TRUE(v[0][num_].getRaw(raw));
  // The cell holds a four-byte zero and not a value of length zero, so code that reads raw
  // integers can count on the length.
  EXPECT_EQ(raw.length(), 4);
}

// The comparison is not symmetric: the left row's columns decide what is compared, so swapping the
// two rows can change the result from greater to equal.
TEST_F(RowSetTest, CompareRowsUsesTheLeftColumnsAndEmptyValuesForMissingOnes) {
  OwnedRow both;
  both[author_].setString("Smith");
  both[id_].setInt(5);
  OwnedRow authorOnly;
  authorOnly[author_].setString("SMITH");

  EXPECT_GT(both.rowSet()->compareRows(0, authorOnly), 0);  // id 5 against a missing id, 0
  EXPECT_EQ(authorOnly.rowSet()->compareRows(0, both), 0);  // only author takes part
  both[id_].setInt(0);
  EXPECT_EQ(both.rowSet()->compareRows(0, authorOnly), 0);
  // The missing id counts as 0 and the comparison is signed, so -1 sorts below it.
  both[id_].setInt(-1);
  EXPECT_LT(both.rowSet()->compareRows(0, authorOnly), 0);
}

TEST_F(RowSetTest, MoveRowPutsTheRowBeforeTheTargetRow) {
  // The target is a position before the move, and the row lands in front of whatever stands there.
  // Moving 2 to 5 puts it before row 5, which makes it position 4 afterwards. Moving 2 to 3
  // changes nothing, as row 2 is already before row 3. A target of 6, one past the last row, moves
  // the row to the end.
  struct Case {
    int16_t from, to;
    std::vector<int> order;
  } cases[] = {
      {2, 5, {0, 1, 3, 4, 2, 5}}, {5, 2, {0, 1, 5, 2, 3, 4}}, {3, 3, {0, 1, 2, 3, 4, 5}},
      {2, 3, {0, 1, 2, 3, 4, 5}}, {0, 6, {1, 2, 3, 4, 5, 0}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh table, because the expected orders all start from 0 to 5.
    View v = numbered(6);
    v.rowSet()->moveRow(c.from, c.to);
    EXPECT_EQ(nums(v), c.order) << c.from << " to " << c.to;
    // The long texts moved with their rows (and were not read back from freed blocks).
    for (int16_t r = 0; r < 6; ++r) {
      EXPECT_EQ(v[r][name_].asString(), longName(c.order[r])) << c.from << " to " << c.to;
    }
  }
}

TEST_F(RowSetTest, InsertedCopiesBringTheSourceColumns) {
  OwnedRow source;
  source[author_].setString("x");
  source[id_].setInt(9);
  View v;
  // All three copies come from one call, and the empty table takes over the source's columns in
  // their order.
  v.rowSet()->insertRows(0, source, 3);
  ASSERT_EQ(v.rowCount(), 3);
  ASSERT_EQ(v.propertyCount(), 2);
  EXPECT_EQ(v.propertyAt(0), author_.id());
  for (int16_t r = 0; r < 3; ++r) {
    EXPECT_EQ(v[r][author_].asString(), "x");
    EXPECT_EQ(v[r][id_].asInt(), 9);
  }

  // A column the source lacks gets its empty value; a column new to the table gets empty values
  // for the old rows.
  OwnedRow other;
  other[num_].setInt(4);
  v.rowSet()->insertRows(1, other, 1);
  std::vector<std::pair<std::string, int>> rows;
  for (int16_t r = 0; r < v.rowCount(); ++r) {
    // Packs two columns into one number: id 9 and num 0 give 90, while the inserted row has id 0
    // and num 4 and gives 4.
    rows.emplace_back(v[r][author_].asString(), v[r][id_].asInt() * 10 + v[r][num_].asInt());
  }
  EXPECT_EQ(rows,
            (std::vector<std::pair<std::string, int>>{{"x", 90}, {"", 4}, {"x", 90}, {"x", 90}}));
}

TEST_F(RowSetTest, InsertingOwnRowsCopiesThem) {
  View v = numbered(3);
  // The source row lies behind the insertion point and is pushed from 2 to 4 when the gap opens,
  // so its values must not be looked up at the old index afterwards. The second call covers a
  // source in front of the gap.
  v.rowSet()->insertRows(0, v[2], 2);
  v.rowSet()->insertRows(5, v[0], 1);
  EXPECT_EQ(nums(v), (std::vector<int>{2, 2, 0, 1, 2, 2}));
  EXPECT_EQ(v[5][name_].asString(), longName(2));
}

// A table without columns holds its rows as a count alone, so the limit itself can be reached.
TEST_F(RowSetTest, RowCountsNeverPassTheLimit) {
  View plain;
  plain.rowSet()->setRowCount(kMaxRowCount);
  // The sum is formed in 64 bits, so the table is handed a number that is one too large and not
  // one that has wrapped round.
  EXPECT_THROW(plain.rowSet()->setRowCount(int64_t{kMaxRowCount} + 1), EngineError);
  EXPECT_THROW(plain.rowSet()->setRowCount(-1), EngineError);
  EXPECT_THROW(plain.rowSet()->insertRows(kMaxRowCount, OwnedRow(), 1), EngineError);
  EXPECT_EQ(plain.rowCount(), kMaxRowCount);
  // One row below the limit, a single insert still succeeds: the limit itself is an allowed count.
  plain.setSize(int64_t{kMaxRowCount} - 1);
  plain.rowSet()->insertRows(0, OwnedRow(), 1);
  EXPECT_EQ(plain.rowCount(), kMaxRowCount);

  View v = numbered(2);
  // Here the count alone is within the limit, but 2 + (kMaxRowCount - 1) is one too many, so the
  // check has to use the total.
  EXPECT_THROW(v.rowSet()->insertRows(0, v[1], kMaxRowCount - 1), EngineError);
  EXPECT_THROW(v.rowSet()->insertRows(0, v[1], kMaxRowCount), EngineError);
  EXPECT_THROW(v.rowSet()->insertRows(0, v[1], -1), EngineError);
  EXPECT_THROW(v.setSize(int64_t{kMaxRowCount} + 1), EngineError);
  EXPECT_EQ(nums(v), (std::vector<int>{0, 1}));
}

TEST_F(RowSetTest, RowsOutsideTheRowSetAreRefusedAndNothingChanges) {
  View v = numbered(3);
  RowSet* rs = v.rowSet();
  OwnedRow row;
  // With three rows, inserting at 3 would append; 4 is the first position refused.
  EXPECT_THROW(rs->insertRows(4, row, 1), EngineError);
  EXPECT_THROW(rs->insertRows(-1, row, 1), EngineError);
  // Row 2 exists but row 3 does not. A range that is partly outside is refused whole, not
  // shortened to fit.
  EXPECT_THROW(rs->removeRows(2, 2), EngineError);
  EXPECT_THROW(rs->removeRows(-1, 1), EngineError);
  EXPECT_THROW(rs->moveRow(3, 0), EngineError);
  EXPECT_THROW(rs->moveRow(0, 4), EngineError);
  EXPECT_THROW(rs->setRow(3, row), EngineError);
  EXPECT_THROW(rs->setCell(-1, num_.id(), ValueBuffer()), EngineError);
  // The table has no author column yet. The row must be checked before the column is made, or the
  // refused call would leave a third column behind.
  EXPECT_THROW(rs->setCell(3, author_.id(), ValueBuffer()), EngineError);
  EXPECT_EQ(nums(v), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(v.propertyCount(), 2);

  // A range that ends exactly at the last row is accepted.
  rs->removeRows(1, 2);
  EXPECT_EQ(nums(v), (std::vector<int>{0}));
}

TEST_F(RowSetTest, SourceWithAColumnThatCannotBeMadeIsRefusedFirst) {
  Property odd('X', "rs_odd_source");
  View source;
  source.rowSet()->setRowCount(1);
  // Author comes before the odd column, so adding the columns one at a time would already have
  // added it when the second one failed.
  source.rowSet()->findHandler(author_.id(), true);
  source.rowSet()->addHandler(odd, makeArrayHandler('I'));  // made by another factory
  View v = numbered(2);
  EXPECT_THROW(v.rowSet()->insertRows(0, source[0], 1), EngineError);
  EXPECT_THROW(v.rowSet()->setRow(0, source[0]), EngineError);
  EXPECT_EQ(v.rowCount(), 2);
  EXPECT_EQ(v.propertyCount(), 2);  // not even author was added
  EXPECT_EQ(nums(v), (std::vector<int>{0, 1}));
}

// A subview cell may hold the only reference to its row set: moving the row must not drop it.
TEST_F(RowSetTest, MovingASubviewRowKeepsItsOnlyReference) {
  View v = numbered(3);
  {
    View nested = numbered(2);
    v[0][child_].setView(nested);
  }
  v.rowSet()->moveRow(0, 3);
  View moved = v[2][child_].asView();
  // One reference is the cell's and the other belongs to moved; the View named nested has gone by
  // now.
  EXPECT_EQ(moved.rowSet()->refCount(), 2);
  EXPECT_EQ(nums(moved), (std::vector<int>{0, 1}));
  // Row 0 is now the former row 1, whose child was never set and reads as a view without rows.
  EXPECT_EQ(v[0][child_].asView().rowCount(), 0);
}

// The source row lives in a table held only by the cell that setRow overwrites first.
TEST_F(RowSetTest, SetRowKeepsASourceThatTheChangeReleases) {
  View outer;
  outer.rowSet()->setRowCount(1);
  {
    View inner;
    inner.rowSet()->setRowCount(1);
    inner[0][child_].setView(numbered(4));  // child first, so it is copied first
    inner[0][name_].setString(longName(7));
    outer[0][child_].setView(inner);
  }
  // The temporary View is gone at the end of this statement, so the pointer is valid only as long
  // as the cell keeps its reference.
  RowSet* inner = outer[0][child_].asView().rowSet();
  ASSERT_EQ(inner->refCount(), 1);
  // Copying the child cell releases the inner table while its name is still to be read, so setRow
  // has to hold a reference of its own until it is done. The pointer inner must not be used after
  // this call.
  outer.rowSet()->setRow(0, RowHandle(inner, 0));
  EXPECT_EQ(outer[0][name_].asString(), longName(7));
  EXPECT_EQ(outer[0][child_].asView().rowCount(), 4);
}

TEST_F(RowSetTest, PersistentOwnerIsToldEveryRowCount) {
  struct Owner : PersistentOwner {
    std::vector<RowIndex> counts;
    void storeRowCount(RowIndex count) override { counts.push_back(count); }
  } owner;
  // Declared after owner, so the table is destroyed first and its pointer to the owner is valid
  // for its whole life.
  View v(new Table(&owner));
  v.rowSet()->setRowCount(2);
  v.rowSet()->insertRows(1, OwnedRow(), 3);
  v.rowSet()->removeRows(0, 4);
  // The owner is told the new total and not the difference: 2, then 2 + 3 = 5, then 5 - 4 = 1.
  EXPECT_EQ(owner.counts, (std::vector<RowIndex>{2, 5, 1}));
}

TEST_F(RowSetTest, HandlersHoldPropertyReferencesForTheirLife) {
  IntProperty p("rs_refs");
  auto& registry = PropertyRegistry::instance();
  {
    View v;
    v.rowSet()->findHandler(p.id(), true);
    // One reference is held by p itself and one by the column's handler.
    EXPECT_EQ(registry.refCount(p.id()), 2);
    // Clearing the handlers gives their property references back at once, without waiting for the
    // table to die.
    static_cast<Table*>(v.rowSet())->clearHandlers();
    EXPECT_EQ(registry.refCount(p.id()), 1);
    EXPECT_EQ(v.rowSet()->findHandler(p.id(), false), -1);
    v.rowSet()->findHandler(p.id(), true);
    EXPECT_EQ(registry.refCount(p.id()), 2);
  }
  // The column made again above is released together with the table.
  EXPECT_EQ(registry.refCount(p.id()), 1);
}

TEST_F(RowSetTest, TableAcceptsHandlersOfAnotherFactory) {
  Property odd('X', "rs_other_factory");
  // Stores X columns in an integer handler and leaves the other letters to the usual factory. The
  // property itself keeps its letter X.
  auto factory = [](char type) -> std::unique_ptr<PropHandler> {
    return makeArrayHandler(type == 'X' ? 'I' : type);
  };
  View v(new Table(nullptr, factory));
  v.rowSet()->setRowCount(1);
  // The write creates the column through the table's own factory, which is why X is accepted here
  // and refused by a default table.
  v[0][odd].setInt(12);
  v[0][name_].setString("s");
  EXPECT_EQ(v[0][odd].asInt(), 12);
  EXPECT_EQ(v[0][name_].asString(), "s");

  // Replacing a column's handler keeps its property and position.
  auto* table = static_cast<Table*>(v.rowSet());
  auto replacement = makeArrayHandler('I');
  ValueBuffer zero;
  replacement->defaultValue(zero);
  // The replacement has to bring one value for each row of the table, here a single zero, as it
  // takes over the column with the contents it already has.
  replacement->insertValues(0, zero, 1);
  // The old handler is handed to the caller, still knowing its property id. Its 12 goes with it,
  // so the cell now reads 0.
  auto old = table->replaceHandler(0, std::move(replacement));
  EXPECT_EQ(old->propId(), odd.id());
  EXPECT_EQ(table->handlerAt(0)->propId(), odd.id());
  EXPECT_EQ(v[0][odd].asInt(), 0);
  EXPECT_THROW(table->addHandler(odd, nullptr), EngineError);
}

}  // namespace
}  // namespace vek
