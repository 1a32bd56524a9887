/*
 * Tests selections, the views that keep only the parent rows whose key values lie between a low
 * and a high key row. A selection holds an ascending map of parent row numbers, and the tests
 * change the table beneath it and check that the map is adjusted to match. Expected rows are
 * written out by hand or taken from a second selection built after the change. Other tests stack
 * sorted views, further selections or a notice recorder on top, to check what a selection passes
 * on to its own dependents.
 */
#include "engine/views/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/derived_row_set.h"
#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/core/view.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/sorted_view.h"

namespace vek {
namespace {

// Writes down every notice it is told of after the change, in its inner's row numbers.
class Recorder : public DerivedRowSet {
 public:
  // The log is borrowed: the vector must outlive the recorder.
  Recorder(RowSet* inner, std::vector<std::string>* log) : DerivedRowSet(inner), log_(log) {}
  void applyChange(const ChangeNotice& n) override {
    // Indexed by the numeric value of the change kind, so the texts must stay in the order of that
    // enum.
    static const char* const kKinds[] = {"none", "setRow", "insert", "remove", "move", "setCell"};
    std::string text = kKinds[static_cast<int>(n.kind)];
    text.append(" ").append(std::to_string(n.row));
    // For a move, count is the destination and not a number of rows: "move 0 2" takes row 0 to
    // position 2.
    if (n.kind == ChangeKind::insertRows || n.kind == ChangeKind::removeRows ||
        n.kind == ChangeKind::moveRow) {
      text.append(" ").append(std::to_string(n.count));
    }
    log_->push_back(text);
  }

 private:
  std::vector<std::string>* log_;
};

class SelectionTest : public ::testing::Test {
 protected:
  void ints(std::vector<int> values) {
    for (int v : values) table_.add(intKeyRow(n_, v));
  }
  // Leads each row of a view back to its row number in table_, in the view's order. It also works
  // through stacked views, since indexOf is asked of the table itself.
  std::vector<int16_t> parents(const View& v) {
    std::vector<int16_t> out;
    for (int16_t i = 0; i < v.rowCount(); ++i) out.push_back(table_.indexOf(v[i]));
    return out;
  }
  // Parent rows of the same selection built afresh.
  std::vector<int16_t> fresh(const RowHandle& low, const RowHandle& high) {
    return parents(selectRange(table_, low, high));
  }

  IntProperty n_{"sl_n"};
  IntProperty m_{"sl_m"};
  StringProperty s_{"sl_s"};
  View table_;
};

TEST_F(SelectionTest, ExactSelectKeepsParentOrder) {
  ints({5, 7, 7, 9});
  View seven = select(table_, intKeyRow(n_, 7));
  EXPECT_EQ(parents(seven), (std::vector<int16_t>{1, 2}));
  // Row 0 of the selection is parent row 1, the first 7.
  EXPECT_EQ(seven.rowSet()->mapRow(0, table_.rowSet()), 1);
}

TEST_F(SelectionTest, BoundsFollowTheKeysOwnRules) {
  // The texts become rows 0 to 5 in this order. Both "" and "/" sort below "0", so that low bound
  // leaves out rows 0 and 3. "Acme" equals the bound "ACME" when case is ignored. The table has no
  // n column, so each row reads n as 0, which is why key 0 matches every row and key 1 none.
  for (const char* s : {"", "0", "Acme", "/", "zeta", "00"}) table_.add(stringKeyRow(s_, s));
  struct Case {
    const char* what;
    View view;
    std::vector<int16_t> rows;
  } cases[] = {
      {"text low bound 0, no high",
       selectRange(table_, stringKeyRow(s_, "0"), OwnedRow()),
       {1, 2, 4, 5}},
      {"case-insensitive range",
       selectRange(table_, stringKeyRow(s_, "ACME"), stringKeyRow(s_, "b")),
       {2}},
      {"no bounds", selectRange(table_, OwnedRow(), OwnedRow()), {0, 1, 2, 3, 4, 5}},
      {"absent key 0 matches all", select(table_, intKeyRow(n_, 0)), {0, 1, 2, 3, 4, 5}},
      {"absent key 1 matches none", select(table_, intKeyRow(n_, 1)), {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parents(c.view), c.rows);
  }
}

TEST_F(SelectionTest, ValueAndRowTests) {
  ints({1, 5});
  Selection selection(table_.rowSet(), intKeyRow(n_, 2), intKeyRow(n_, 6));
  ValueBuffer value;
  // 2 is the low bound itself, and bounds are inclusive.
  value.set<int32_t>(2);
  EXPECT_TRUE(selection.valueInRange(n_.id(), value));
  value.set<int32_t>(7);
  EXPECT_FALSE(selection.valueInRange(n_.id(), value));
  EXPECT_TRUE(selection.valueInRange(m_.id(), value));  // not a key property
  EXPECT_FALSE(selection.rowInRange(0, table_.rowSet()));
  EXPECT_TRUE(selection.rowInRange(1, table_.rowSet()));
  EXPECT_EQ(selection.rowCount(), 1);
  // The map holds just parent row 1. lowerBound gives the first position whose parent row is not
  // below the argument, so 0 gives position 0, and 2 gives 1, the position past the end.
  EXPECT_EQ(selection.lowerBound(0), 0);
  EXPECT_EQ(selection.lowerBound(2), 1);
}

TEST_F(SelectionTest, ParentChangesKeepTheMapEqualToAFreshSelection) {
  ints({1, 0, 1, 0, 0, 0, 1});
  OwnedRow key = intKeyRow(n_, 1);
  View ones = select(table_, key);
  EXPECT_EQ(parents(ones), (std::vector<int16_t>{0, 2, 6}));
  // The new rows take numbers 1 and 2 and both join; the old entries 2 and 6 become 4 and 8.
  table_.rowSet()->insertRows(1, intKeyRow(n_, 1), 2);  // at a row that is not selected
  EXPECT_EQ(parents(ones), (std::vector<int16_t>{0, 1, 2, 4, 8}));
  table_.rowSet()->insertRows(0, intKeyRow(n_, 0), 1);
  EXPECT_EQ(parents(ones), (std::vector<int16_t>{1, 2, 3, 5, 9}));
  // Removes parent rows 2 to 5: entries 2, 3 and 5 go, 1 stays, and 9 drops by four to 5.
  table_.rowSet()->removeRows(2, 4);
  EXPECT_EQ(parents(ones), fresh(key, key));
  EXPECT_EQ(parents(ones), (std::vector<int16_t>{1, 5}));
  table_[0][n_].setInt(1);
  // 3 is outside the range from 1 to 1, so row 5 leaves just as row 0 has joined.
  table_[5][n_].setInt(3);
  EXPECT_EQ(parents(ones), (std::vector<int16_t>{0, 1}));
  table_.rowSet()->setRow(2, intKeyRow(n_, 1));
  EXPECT_EQ(parents(ones), (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(parents(ones), fresh(key, key));
}

TEST_F(SelectionTest, RemovingParentRowsTwoToFour) {
  ints({0, 1, 0, 1, 0, 0, 1});
  View ones = select(table_, intKeyRow(n_, 1));
  ASSERT_EQ(parents(ones), (std::vector<int16_t>{1, 3, 6}));
  // Entry 3 is removed and entry 6 becomes 3, so the 3 expected below is the old row 6.
  table_.rowSet()->removeRows(2, 3);
  EXPECT_EQ(parents(ones), (std::vector<int16_t>{1, 3}));
}

// The parent's moveRow renumbers every row between the two positions; each entry is renumbered so
// that the map stays ascending and equal to a fresh selection.
TEST_F(SelectionTest, AParentsMoveRowRenumbersTheMap) {
  struct Case {
    int16_t from, to;
  } cases[] = {{0, 5}, {4, 0}, {1, 4}, {4, 1}, {2, 2}, {2, 3}, {3, 0}, {0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    table_.setSize(0);
    ints({1, 0, 1, 1, 0});
    OwnedRow key = intKeyRow(n_, 1);
    View ones = select(table_, key);
    View sortedOnes = sortOn(ones, View::structureOf(n_));
    table_.rowSet()->moveRow(c.from, c.to);
    EXPECT_EQ(parents(ones), fresh(key, key));
    // The selected rows all tie on n, so their order in the sorted view need not be the parent's.
    // Only the set of rows is compared.
    std::vector<int16_t> sortedParents = parents(sortedOnes);
    std::sort(sortedParents.begin(), sortedParents.end());
    EXPECT_EQ(sortedParents, fresh(key, key));
  }
}

// A row kept out by one key property does not join when another key property changes.
TEST_F(SelectionTest, ACellChangeIsJudgedByEveryKeyProperty) {
  OwnedRow low = intKeyRow(n_, 1);
  low[m_].setInt(1);
  OwnedRow row = intKeyRow(n_, 0);
  row[m_].setInt(0);
  table_.add(row);
  View both = selectRange(table_, low, OwnedRow());
  View sorted = sortOn(both, View::structureOf(n_));
  // 5 satisfies the bound on n, but m is still 0, below its bound of 1, so the row stays out until
  // m changes too.
  table_[0][n_].setInt(5);
  EXPECT_EQ(both.rowCount(), 0);
  EXPECT_EQ(sorted.rowCount(), 0);
  table_[0][m_].setInt(1);
  EXPECT_EQ(both.rowCount(), 1);
  EXPECT_EQ(sorted.rowCount(), 1);
  table_[0][m_].setRaw(ValueBuffer());  // back to the empty value 0
  EXPECT_EQ(both.rowCount(), 0);
}

// Each parent change, as the selection describes it in its own row numbers to a view built over
// it: the selection holds parent rows 1 and 3 of 0, 1, 0, 1, 0.
TEST_F(SelectionTest, NoticesToDependentsAreInTheSelectionsRowNumbers) {
  // An insertion at parent row 2 comes after one selected row, so it is told as row 1. A key cell
  // written in the parent can turn into an insertion or a removal here, because the row joins or
  // leaves. An empty list means that dependents hear nothing.
  struct Case {
    const char* what;
    std::function<void(RowSet*)> change;
    std::vector<std::string> told;
  } cases[] = {
      {"insert a selected row",
       [&](RowSet* t) { t->insertRows(2, intKeyRow(n_, 1), 2); },
       {"insert 1 2"}},
      {"insert an unselected row", [&](RowSet* t) { t->insertRows(2, intKeyRow(n_, 0), 2); }, {}},
      {"remove across both", [](RowSet* t) { t->removeRows(1, 3); }, {"remove 0 2"}},
      {"remove unselected only", [](RowSet* t) { t->removeRows(4, 1); }, {}},
      {"move a selected row past the other", [](RowSet* t) { t->moveRow(1, 5); }, {"move 0 2"}},
      {"move a selected row within its gap", [](RowSet* t) { t->moveRow(1, 0); }, {}},
      {"move an unselected row", [](RowSet* t) { t->moveRow(0, 5); }, {}},
      {"key cell leaves", [&](RowSet* t) { RowHandle(t, 3)[n_].setInt(0); }, {"remove 1 1"}},
      {"key cell joins", [&](RowSet* t) { RowHandle(t, 2)[n_].setInt(1); }, {"insert 1 1"}},
      {"key cell stays", [&](RowSet* t) { RowHandle(t, 3)[n_].setInt(1); }, {"setCell 1"}},
      {"other cell of a selected row",
       [&](RowSet* t) { RowHandle(t, 3)[m_].setInt(4); },
       {"setCell 1"}},
      {"other cell of an unselected row", [&](RowSet* t) { RowHandle(t, 0)[m_].setInt(4); }, {}},
      {"row leaves", [&](RowSet* t) { t->setRow(1, intKeyRow(n_, 0)); }, {"remove 0 1"}},
      {"row joins", [&](RowSet* t) { t->setRow(4, intKeyRow(n_, 1)); }, {"insert 2 1"}},
      {"row stays", [&](RowSet* t) { t->setRow(3, intKeyRow(n_, 1)); }, {"setRow 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table_.setSize(0);
    ints({0, 1, 0, 1, 0});
    // The m column is made before the recorder exists, so the cases that write m find it in place.
    table_.addProperty(m_);
    View ones = select(table_, intKeyRow(n_, 1));
    std::vector<std::string> told;
    // Built over the selection and not the table, so it logs the notices as the selection has
    // translated them.
    View recorder(new Recorder(ones.rowSet(), &told));
    c.change(table_.rowSet());
    EXPECT_EQ(told, c.told);
  }
}

// A row that joins through a setCell is described to the selections built over this one by a copy
// of the row with its new value, so that they can judge it before it exists.
TEST_F(SelectionTest, ASelectionOverASelectionFollowsARowJoiningByACell) {
  OwnedRow row = stringKeyRow(s_, "");
  row[n_].setInt(1);
  table_.add(row);
  View companies = selectRange(table_, stringKeyRow(s_, "0"), OwnedRow());
  View ones = select(companies, intKeyRow(n_, 1));
  View sorted = sortOn(ones, View::structureOf(s_));
  // "" lies below the bound "0", so all three views start empty. This one cell write makes the row
  // join companies, then ones, whose key n is already 1, and then the sorted view.
  table_[0][s_].setString("Acme");
  ASSERT_EQ(sorted.rowCount(), 1);
  EXPECT_EQ(sorted[0][s_].asString(), "Acme");
  // The row stays in companies, whose key is the text, but leaves ones, and the sorted view must
  // follow.
  table_[0][n_].setInt(2);
  EXPECT_EQ(sorted.rowCount(), 0);
}

// Over a projection that hides a key property, every row reads that property as its empty value,
// whatever the table beneath holds, so changes of it move no row in or out.
TEST_F(SelectionTest, AKeyPropertyTheParentDoesNotShowNeverChanges) {
  ints({1, 2});
  table_.addProperty(m_);
  View shown = project(table_, View::structureOf(n_));
  View zeros = select(shown, intKeyRow(m_, 0));
  View sorted = sortOn(zeros, View());
  table_[0][m_].setInt(5);
  // Replaces the whole row, so n becomes 0 as well; the selection has no bound on n, and m still
  // reads as 0 through the projection.
  table_.rowSet()->setRow(1, intKeyRow(m_, 7));
  EXPECT_EQ(zeros.rowCount(), 2);
  EXPECT_EQ(sorted.rowCount(), 2);
  EXPECT_EQ(select(shown, intKeyRow(m_, 0)).rowCount(), 2);
}

TEST_F(SelectionTest, WritesThroughTheSelectionAreIgnored) {
  ints({1, 1});
  View ones = select(table_, intKeyRow(n_, 1));
  // A cell write, a row write and a resize are each dropped without an error. Had a 5 got through,
  // the table would show it and the row would leave the selection.
  ones[0][n_].setInt(5);
  ones.rowSet()->setRow(0, intKeyRow(n_, 5));
  ones.setSize(0);
  EXPECT_EQ(table_[0][n_].asInt(), 1);
  EXPECT_EQ(ones.rowCount(), 2);
}

TEST_F(SelectionTest, KeyRowsAreCopied) {
  ints({1, 2});
  OwnedRow key = intKeyRow(n_, 1);
  View ones = select(table_, key);
  key[n_].setInt(2);
  // The new row holds 2, the value the caller's key has now. It would join if the selection still
  // read that key; instead only the old row 0, renumbered to 1, is selected.
  table_.rowSet()->insertRows(0, intKeyRow(n_, 2), 1);
  EXPECT_EQ(parents(ones), (std::vector<int16_t>{1}));
}

}  // namespace
}  // namespace vek
