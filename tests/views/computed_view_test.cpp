#include "engine/views/computed_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/join_source.h"
#include "engine/views/row_sources.h"
#include "tests/views/view_text.h"

namespace vek {
namespace {

using Rows = std::vector<std::string>;

// Rows 0 to count - 1 holding n and n * n; the label has no value (false) in any row.
class Squares : public RowSource {
 public:
  Squares(RowIndex count, bool* destroyed) : count_(count), destroyed_(destroyed) {
    structure_.addProperty(n_);
    structure_.addProperty(square_);
    structure_.addProperty(label_);
  }
  ~Squares() override { *destroyed_ = true; }

  View structure() override { return structure_; }
  RowIndex rowCount() override { return count_; }
  bool getItem(RowIndex row, int16_t column, ValueBuffer& out) override {
    if (column == 2) return false;
    out.set<int32_t>(column == 0 ? row : row * row);
    return true;
  }

 private:
  IntProperty n_{"cv_n"};
  IntProperty square_{"cv_square"};
  StringProperty label_{"cv_label"};
  View structure_;
  RowIndex count_;
  bool* destroyed_;
};

class ComputedViewTest : public ::testing::Test {
 protected:
  View people() {
    View view;
    const char* names[] = {"cy", "ann", "bob", "ann"};
    for (int i = 0; i < 4; ++i) {
      OwnedRow row = stringKeyRow(name_, names[i]);
      row[age_].setInt(30 + i);
      view.add(row);
    }
    return view;
  }

  IntProperty n_{"cv_n"};
  IntProperty square_{"cv_square"};
  StringProperty label_{"cv_label"};
  StringProperty name_{"cv_name"};
  IntProperty age_{"cv_age"};
  IntProperty count_{"cv_count"};
  ViewProperty group_{"cv_group"};
};

TEST_F(ComputedViewTest, ReadsComeFromTheRowSourceAndMissingCellsReadAsDefaults) {
  bool destroyed = false;
  {
    View view = viewOf(std::make_unique<Squares>(4, &destroyed));
    EXPECT_EQ(namesOf(view), "cv_n,cv_square,cv_label");
    EXPECT_EQ(rowsOf(view), (Rows{"0,0,", "1,1,", "2,4,", "3,9,"}));
    ValueBuffer raw;
    EXPECT_TRUE(view.getCellAt(2, 1, raw));
    EXPECT_EQ(raw.get<int32_t>(), 4);
    // A property added later is a column of default values.
    IntProperty late("cv_late");
    EXPECT_EQ(view.addProperty(late), 3);
    EXPECT_EQ(view[1][late].asInt(), 0);
    EXPECT_EQ(view.rowCount(), 4);
  }
  EXPECT_TRUE(destroyed);
  EXPECT_THROW(viewOf(nullptr), EngineError);
}

TEST_F(ComputedViewTest, WritesHaveNoEffectAndTellNothing) {
  bool destroyed = false;
  View view = viewOf(std::make_unique<Squares>(3, &destroyed));
  View over = selectRange(view, intKeyRow(n_, 1), OwnedRow());
  ASSERT_EQ(over.rowCount(), 2);
  view[1][square_].setInt(99);
  view[1][label_].setString("x");
  EXPECT_EQ(view.add(intKeyRow(n_, 7)), -1);
  view.setSize(10);
  view.setSize(0);
  view.setAt(1, intKeyRow(n_, 5));
  view.rowSet()->moveRow(0, 2);
  view.rowSet()->removeRows(0, 1);
  EXPECT_EQ(rowsOf(view), (Rows{"0,0,", "1,1,", "2,4,"}));
  EXPECT_EQ(rowsOf(over), (Rows{"1,1,", "2,4,"}));
}

// A computed view works wherever a view works: the view operations, comparisons, descriptions and
// copies into tables, and further computed views over it.
TEST_F(ComputedViewTest, WorksWhereverAViewWorks) {
  View grouped = groupBy(people(), View::structureOf(name_), count_);
  ASSERT_EQ(rowsOf(grouped), (Rows{"ann,2", "bob,1", "cy,1"}));

  EXPECT_EQ(rowsOf(sortOn(grouped, View::structureOf(count_))), (Rows{"1,bob", "1,cy", "2,ann"}));
  EXPECT_EQ(rowsOf(select(grouped, intKeyRow(count_, 1))), (Rows{"bob,1", "cy,1"}));
  EXPECT_EQ(rowsOf(selectRange(grouped, stringKeyRow(name_, "b"), OwnedRow())),
            (Rows{"bob,1", "cy,1"}));
  EXPECT_EQ(rowsOf(project(grouped, View::structureOf(count_))), (Rows{"2", "1", "1"}));
  EXPECT_EQ(grouped.find(stringKeyRow(name_, "CY")), 2);
  EXPECT_EQ(grouped.description(), "[cv_name:S,cv_count:I]");
  EXPECT_EQ(rowsOf(slice(grouped, 0, -1, -1)), (Rows{"cy,1", "bob,1", "ann,2"}));

  View copy;
  for (int16_t i = 0; i < grouped.rowCount(); ++i) copy.add(grouped[i]);
  EXPECT_EQ(copy.compare(grouped), 0);
  EXPECT_EQ(grouped.compare(copy), 0);
  EXPECT_EQ(grouped.compare(groupBy(people(), View::structureOf(name_), count_)), 0);
  copy[0][count_].setInt(3);
  EXPECT_EQ(grouped.compare(copy), -1);
  EXPECT_TRUE(grouped[1] == copy[1]);
}

TEST_F(ComputedViewTest, SubviewCellsSurviveTheComputedViewWhenCopied) {
  View copy;
  {
    View nested = groupBy(people(), View::structureOf(name_), group_);
    EXPECT_EQ(nested.description(), "[cv_name:S,cv_group[cv_age:I]]");
    for (int16_t i = 0; i < nested.rowCount(); ++i) copy.add(nested[i]);
  }
  EXPECT_EQ(rowsOf(copy), (Rows{"ann,{31;33}", "bob,{32}", "cy,{30}"}));
}

// A row source keeps the row count it was built with; when its input shrinks afterwards, the
// rows it can no longer supply read as default values instead of reading outside the input.
TEST_F(ComputedViewTest, InputsThatShrinkLaterReadAsDefaults) {
  View base = people();
  View second = people();
  View sliced = slice(base, 1, -1, 1);
  View one;
  one.add(intKeyRow(count_, 5));
  View product = viewOf(std::make_unique<ProductSource>(one, second));
  View joined = viewOf(std::make_unique<JoinSource>(base, View::structureOf(name_), second, true));
  ASSERT_EQ(joined.rowCount(), 6);
  base.setSize(1);
  second.setSize(0);
  EXPECT_EQ(rowsOf(sliced), (Rows{",0", ",0", ",0"}));
  EXPECT_EQ(rowsOf(product), (Rows{"5,,0", "5,,0", "5,,0", "5,,0"}));
  // Only cy, at row 0, is left of the first view.
  EXPECT_EQ(rowsOf(joined), (Rows{",0", ",0", ",0", ",0", ",0", "cy,30"}));
}

// A row of a slice over the very table a change copies it into is read before the table changes:
// a slice row past the table's rows reads as empty values and one within them as the row it
// shows, although the table counts the new rows before it fills them.
TEST_F(ComputedViewTest, ARowOfASliceOverTheTargetIsReadBeforeTheTargetChanges) {
  View base;
  for (const char* text : {"ab", "cd", "ef"}) base.add(stringKeyRow(name_, text));
  View sliced = slice(base, 0, -1, 1);
  base.setSize(2);

  base.rowSet()->insertRows(2, sliced[2], 3);  // past the two rows left
  EXPECT_EQ(rowsOf(base), (Rows{"ab", "cd", "", "", ""}));
  base.rowSet()->insertRows(0, sliced[1], 2);
  EXPECT_EQ(rowsOf(base), (Rows{"cd", "cd", "ab", "cd", "", "", ""}));
  base.rowSet()->setRow(0, sliced[2]);
  EXPECT_EQ(rowsOf(base), (Rows{"ab", "cd", "ab", "cd", "", "", ""}));
}

TEST_F(ComputedViewTest, DroppingTheViewReleasesItsInputs) {
  View base = people();
  View other = people();
  {
    View joined =
        viewOf(std::make_unique<JoinSource>(base, View::structureOf(name_), other, false));
    View grouped = groupBy(base, View::structureOf(name_), group_);
    grouped[0][group_].asView();
    EXPECT_GT(base.rowSet()->refCount(), 1);
  }
  EXPECT_EQ(base.rowSet()->refCount(), 1);
  EXPECT_EQ(other.rowSet()->refCount(), 1);
}

}  // namespace
}  // namespace vek
