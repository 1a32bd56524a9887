#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/testing.h"
#include "tests/platform/recording_dialog.h"
#include "tests/platform/test_support.h"

namespace vek::test {
namespace {

using test::RecordingDialog;
namespace t = vek::test;

std::vector<uint32_t> values(const ListBox& list) {
  std::vector<uint32_t> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list.itemData(i));
  return out;
}

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dialog.create()); }
  RecordingDialog dialog{test::platform(), 100};
  ListBox list{dialog, 1002};
};

TEST_F(ListBoxTest, ItemValuesByPosition) {
  for (uint32_t v : {10u, 20u, 30u, 0xFFFFFFFEu}) list.addItem(v);
  EXPECT_EQ(list.count(), 4);
  EXPECT_EQ(list.itemData(3), 0xFFFFFFFEu);  // all 32 bits
  EXPECT_EQ(list.insertItem(1, 15), 1);
  EXPECT_EQ(list.insertItem(-1, 40), 5);
  EXPECT_EQ(values(list), (std::vector<uint32_t>{10, 15, 20, 30, 0xFFFFFFFE, 40}));
  EXPECT_EQ(list.deleteItem(0), 5);
  EXPECT_EQ(list.deleteItem(5), -1);
  EXPECT_EQ(list.deleteItem(-1), -1);
  EXPECT_TRUE(list.setItemData(0, 99));
  EXPECT_FALSE(list.setItemData(5, 1));
  EXPECT_EQ(values(list), (std::vector<uint32_t>{99, 20, 30, 0xFFFFFFFE, 40}));
  EXPECT_EQ(list.itemData(-1), ListBox::kErrorValue);
  EXPECT_EQ(list.itemData(5), ListBox::kErrorValue);
  list.resetContent();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.selection(), -1);
}

TEST_F(ListBoxTest, SelectionFollowsItsItemThroughDeletions) {
  for (uint32_t v = 0; v < 6; ++v) list.addItem(v * 10);
  EXPECT_TRUE(list.setSelection(3));
  EXPECT_TRUE(dialog.commands.empty());  // selecting by program sends nothing
  list.deleteItem(5);                    // after it: stays
  EXPECT_EQ(list.selection(), 3);
  list.deleteItem(0);  // before it: moves up with its item
  EXPECT_EQ(list.selection(), 2);
  EXPECT_EQ(list.itemData(list.selection()), 30u);
  list.insertItem(0, 1);
  EXPECT_EQ(list.itemData(list.selection()), 30u);
  list.deleteItem(list.selection());  // the selected item itself: no selection
  EXPECT_EQ(list.selection(), -1);
  EXPECT_FALSE(list.setSelection(99));
  EXPECT_EQ(list.selection(), -1);
  EXPECT_TRUE(list.setSelection(0));
  EXPECT_TRUE(list.setSelection(-1));
  EXPECT_EQ(list.selection(), -1);
}

TEST_F(ListBoxTest, RedrawOffBatchesThousandsOfDeletionsIntoOneUpdate) {
  const int n = 6000;
  list.setRedraw(false);
  for (int i = 0; i < n; ++i) list.addItem(static_cast<uint32_t>(i));
  list.setRedraw(true);
  EXPECT_EQ(t::accessibleItemCount(dialog, 1002), n);
  list.setSelection(4001);
  int before = t::listViewUpdates(dialog, 1002);

  // Narrowing: from the last item to the first, keep every third.
  list.setRedraw(false);
  for (int i = list.count() - 1; i >= 0; --i) {
    if (list.itemData(i) % 3 != 0) list.deleteItem(i);
  }
  // The program sees every change at once, before the view does.
  EXPECT_EQ(list.count(), n / 3);
  EXPECT_EQ(list.itemData(1), 3u);
  EXPECT_EQ(list.selection(), -1);  // 4001 was deleted
  EXPECT_EQ(t::listViewUpdates(dialog, 1002), before);
  list.setRedraw(true);
  list.invalidate();
  EXPECT_EQ(t::listViewUpdates(dialog, 1002), before + 1);
  EXPECT_EQ(t::accessibleItemCount(dialog, 1002), n / 3);
  EXPECT_EQ(t::accessibleItemName(dialog, 1002, 1), "product 3");

  // The selection set while redraw is off is shown when it comes back.
  list.setRedraw(false);
  list.setSelection(10);
  list.deleteItem(0);
  list.setRedraw(true);
  EXPECT_EQ(list.selection(), 9);
  EXPECT_EQ(list.itemData(9), 30u);
}

// The batch changes do what their single steps do, the same list box of a second dialog taking the
// steps: setItems what resetContent and addItem for each do, retainItems what deleting the other
// items from the last to the first does (the selection and the top item stay with their items);
// and each reaches the view in one update.
TEST_F(ListBoxTest, BatchChangesDoWhatTheirStepsDoInOneUpdate) {
  RecordingDialog other{test::platform(), 100};
  ASSERT_TRUE(other.create());
  ListBox steps(other, 1002);
  std::vector<uint32_t> all;
  for (uint32_t v = 0; v < 3000; ++v) all.push_back(v * 2);
  int before = t::listViewUpdates(dialog, 1002);
  list.setItems(all);
  EXPECT_EQ(t::listViewUpdates(dialog, 1002), before + 1);
  steps.setRedraw(false);
  steps.resetContent();
  for (uint32_t v : all) steps.addItem(v);
  steps.setRedraw(true);
  EXPECT_EQ(values(list), values(steps));
  EXPECT_EQ(t::accessibleItemCount(dialog, 1002), 3000);

  for (int selected : {1500, 2999, -1}) {
    SCOPED_TRACE(selected);
    list.setItems(all);
    steps.resetContent();
    for (uint32_t v : all) steps.addItem(v);
    EXPECT_EQ(list.selection(), -1);
    EXPECT_EQ(list.topIndex(), 0);
    list.setSelection(selected);
    steps.setSelection(selected);
    EXPECT_EQ(list.topIndex(), steps.topIndex());
    // Keep every value divisible by 8 (3000, the value at 1500, among them), and 1 that is not
    // there.
    std::vector<uint32_t> kept;
    for (uint32_t v : all) {
      if (v % 8 == 0) kept.push_back(v);
    }
    kept.push_back(1);
    before = t::listViewUpdates(dialog, 1002);
    list.retainItems(kept);
    EXPECT_EQ(t::listViewUpdates(dialog, 1002), before + 1);
    steps.setRedraw(false);
    for (int i = steps.count() - 1; i >= 0; --i) {
      if (steps.itemData(i) % 8 != 0) steps.deleteItem(i);
    }
    steps.setRedraw(true);
    EXPECT_EQ(values(list), values(steps));
    EXPECT_EQ(list.selection(), steps.selection());
    EXPECT_EQ(list.topIndex(), steps.topIndex());
    EXPECT_EQ(t::accessibleItemCount(dialog, 1002), steps.count());
  }
  EXPECT_EQ(list.itemData(list.selection() < 0 ? 0 : list.selection()), 0u);
}

TEST_F(ListBoxTest, OwnerDrawsVisibleItemsWithTheirValuesAndState) {
  for (uint32_t v = 100; v < 200; ++v) list.addItem(v);
  Font font = test::platform().createFont(FontDesc{-8, 0, false, false, "MS Sans Serif"});
  list.setFont(font, false);
  list.setItemHeight(font.metrics().height);
  EXPECT_EQ(list.itemHeight(), font.metrics().height);
  list.setSelection(2);
  dialog.drawn.clear();
  t::saveScreenshot(dialog, std::string(VEK_BINARY_DIR) + "/screenshots/list_box_test.png");
  ASSERT_FALSE(dialog.drawn.empty());
  int rows = t::controlRect(dialog, 1002).height() / list.itemHeight();
  int visible = 0;
  for (const DrawItem& item : dialog.drawn) {
    EXPECT_EQ(item.controlId, 1002);
    EXPECT_EQ(item.itemData, static_cast<uint32_t>(100 + item.itemIndex));
    EXPECT_EQ(item.selected, item.itemIndex == 2) << item.itemIndex;
    EXPECT_EQ(item.rect.height(), list.itemHeight());
    EXPECT_EQ(item.rect.top, item.itemIndex * list.itemHeight());
    EXPECT_EQ(item.rect.left, 0);
    visible = std::max(visible, item.itemIndex + 1);
  }
  // Every visible item, and only about those.
  EXPECT_GE(visible, rows - 1);
  EXPECT_LE(visible, rows + 1);
}

TEST_F(ListBoxTest, UserClicksNotifyAndDoubleClicksToo) {
  for (uint32_t v = 0; v < 10; ++v) list.addItem(v * 2);
  t::clickItem(dialog, 1002, 4);
  EXPECT_EQ(list.selection(), 4);
  EXPECT_EQ(dialog.count(1002, Notify::selChange), 1);
  t::pressKey(dialog, 1002, t::Key::down);
  EXPECT_EQ(list.selection(), 5);
  EXPECT_EQ(dialog.count(1002, Notify::selChange), 2);
  t::doubleClickItem(dialog, 1002, 7);
  EXPECT_EQ(list.selection(), 7);
  EXPECT_EQ(dialog.count(1002, Notify::doubleClick), 1);
  EXPECT_EQ(dialog.count(1002, Notify::selChange), 3);
}

TEST_F(ListBoxTest, FocusedItemIsMarkedForDrawing) {
  for (uint32_t v = 0; v < 5; ++v) list.addItem(v);
  list.setFocus();
  list.setSelection(1);
  t::processEvents();  // the window becomes the active one
  dialog.drawn.clear();
  t::saveScreenshot(dialog, std::string(VEK_BINARY_DIR) + "/screenshots/list_box_focus.png");
  bool sawFocus = false;
  for (const DrawItem& item : dialog.drawn) {
    if (item.focused) {
      EXPECT_EQ(item.itemIndex, 1);
      sawFocus = true;
    }
  }
  EXPECT_TRUE(sawFocus);
}

// Insertions and deletions wandering over the list, with redraw on and off, against a plain
// array: the item values are kept with a movable gap, and the view shows them (as a screen reader
// reads them), or while redraw is off what it showed when redraw went off.
TEST_F(ListBoxTest, ItemValuesFollowRandomInsertionsAndDeletions) {
  auto shown = [&] {
    std::vector<std::string> names;
    const int count = t::accessibleItemCount(dialog, 1002);
    for (int i = 0; i < count; ++i) names.push_back(t::accessibleItemName(dialog, 1002, i));
    return names;
  };
  auto names = [](const std::vector<uint32_t>& items) {
    std::vector<std::string> out;
    for (uint32_t value : items) out.push_back("product " + std::to_string(value));
    return out;
  };
  std::vector<uint32_t> plain;
  std::vector<uint32_t> frozen;
  bool redraw = true;
  uint32_t state = 3;
  auto next = [&] {
    state = state * 1103515245 + 12345;
    return state >> 8;
  };
  int place = 0;
  for (int step = 0; step < 3000; ++step) {
    if (step % 500 == 0) {
      redraw = step % 1000 != 0;
      if (!redraw) frozen = plain;
      list.setRedraw(redraw);
    }
    if (next() % 10 == 0) place = plain.empty() ? 0 : int(next() % plain.size());
    place = std::min(place, int(plain.size()));
    if (next() % 3 != 0 || plain.empty()) {
      uint32_t value = next();
      ASSERT_EQ(list.insertItem(place, value), place);
      plain.insert(plain.begin() + place, value);
      ++place;
    } else if (place < int(plain.size())) {
      ASSERT_EQ(list.deleteItem(place), int(plain.size()) - 1);
      plain.erase(plain.begin() + place);
      if (place > 0 && next() % 2 == 0) --place;
    }
    if (step % 100 == 0) {
      ASSERT_EQ(values(list), plain) << step;
      ASSERT_EQ(shown(), names(redraw ? plain : frozen)) << step;
    }
  }
  list.setRedraw(true);
  EXPECT_EQ(values(list), plain);
  EXPECT_EQ(shown(), names(plain));
}

}  // namespace
}  // namespace vek::test

namespace vek::test {
namespace {

using ListBoxAccessibilityTest = ListBoxTest;

// The texts the recording dialog gives its product list's items.
std::vector<std::string> productTexts(const ListBox& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i)
    out.push_back("product " + std::to_string(list.itemData(i)));
  return out;
}

TEST_F(ListBoxAccessibilityTest, ReadsAsAStockListOfTheSameItems) {
  for (uint32_t v : {7u, 3u, 12u, 5u}) list.addItem(v);
  for (int selected : {-1, 2}) {
    SCOPED_TRACE(selected);
    list.setSelection(selected);
    AccessibleTable ours = t::accessibleTable(dialog, 1002);
    EXPECT_EQ(ours, t::stockListTable(productTexts(list), selected));
    EXPECT_EQ(ours.rows, 4);
    EXPECT_EQ(ours.cells[0].name, "product 7");
  }
  AccessibleNode node = t::accessibleNode(dialog, 1002);
  EXPECT_EQ(node.role, "list");
  EXPECT_EQ(node.children, 4);
}

// The events a stock list sends for the same steps (recorded from the toolkit's own list widget
// while assistive technology listened): a new current item joins the selection, the old one
// leaves it, and the focus follows; rows that go or come are told as such, a new set of items
// as a reset.
TEST_F(ListBoxAccessibilityTest, ArrowingAndNarrowingSendWhatAStockListSends) {
  for (uint32_t v = 0; v < 6; ++v) list.addItem(v);
  list.setFocus();
  t::processEvents();
  AccessibleEvents events(dialog);
  using E = AccessibleEvent;
  t::pressKey(dialog, 1002, t::Key::down);
  EXPECT_EQ(events.take(1002), (std::vector<E>{{1002, "selection add", 0}, {1002, "focus", 0}}));
  t::pressKey(dialog, 1002, t::Key::down);
  EXPECT_EQ(events.take(1002),
            (std::vector<E>{
                {1002, "selection add", 1}, {1002, "selection remove", 0}, {1002, "focus", 1}}));
  list.setSelection(4);  // by the program, as the other list's choice does
  EXPECT_EQ(events.take(1002),
            (std::vector<E>{
                {1002, "selection add", 4}, {1002, "selection remove", 1}, {1002, "focus", 4}}));

  // Narrowing item by item, and at once.
  list.deleteItem(0);
  list.addItem(9);
  EXPECT_EQ(events.take(1002),
            (std::vector<E>{{1002, "rows removed 0-0", -1}, {1002, "rows inserted 5-5", -1}}));
  list.deleteItem(3);  // the selected one
  EXPECT_EQ(events.take(1002),
            (std::vector<E>{{1002, "selection remove", 3}, {1002, "rows removed 3-3", -1}}));
  list.setSelection(1);
  events.take();
  list.retainItems({2, 5, 9});
  EXPECT_EQ(events.take(1002), (std::vector<E>{{1002, "reset", -1}}));
  list.setItems({1, 2});
  EXPECT_EQ(events.take(1002),
            (std::vector<E>{{1002, "selection remove", 0}, {1002, "reset", -1}}));
  list.setRedraw(false);
  list.resetContent();
  list.addItem(3);
  EXPECT_EQ(events.take(1002), std::vector<E>{});
  list.setRedraw(true);
  EXPECT_EQ(events.take(1002), (std::vector<E>{{1002, "reset", -1}}));
}

// Cells read before the items change read their own items after it, and a row chosen through the
// table interface is chosen as a click chooses it.
TEST_F(ListBoxAccessibilityTest, CellsFollowTheirItemsAndSelectingARowChoosesIt) {
  for (uint32_t v = 0; v < 8; ++v) list.addItem(v * 10);
  AccessibleEvents events(dialog);  // the list's interface hears of every change
  unsigned fifty = t::accessibleHandle(dialog, 1002, 5);
  unsigned twenty = t::accessibleHandle(dialog, 1002, 2);
  ASSERT_EQ(t::accessibleNode(fifty).name, "product 50");
  list.deleteItem(2);
  list.insertItem(0, 99);
  list.deleteItem(7);
  EXPECT_EQ(t::accessibleNode(fifty).name, "product 50");
  EXPECT_EQ(t::accessibleNode(twenty), AccessibleNode{});
  EXPECT_EQ(t::accessibleTable(dialog, 1002).cells.size(), 7u);
  std::vector<std::string> names;
  for (const AccessibleNode& cell : t::accessibleTable(dialog, 1002).cells) {
    names.push_back(cell.name);
  }
  EXPECT_EQ(names, productTexts(list));
  EXPECT_TRUE(t::accessibleTable(dialog, 1002).cellsKnowTheirPlace);

  EXPECT_TRUE(t::selectAccessibleRow(dialog, 1002, 3));
  EXPECT_EQ(list.selection(), 3);
  EXPECT_EQ(dialog.count(1002, Notify::selChange), 1);
  EXPECT_EQ(t::accessibleTable(dialog, 1002).selectedRows, std::vector<int>{3});
  EXPECT_FALSE(t::selectAccessibleRow(dialog, 1002, 7));
  EXPECT_TRUE(t::doAccessibleAction(dialog, 1002, "Toggle", 5));
  EXPECT_EQ(list.selection(), 5);
  EXPECT_EQ(dialog.count(1002, Notify::selChange), 2);
}

}  // namespace
}  // namespace vek::test
