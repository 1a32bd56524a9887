// The clipboard as X11 users expect it: a mouse selection in a pane or the report is the primary
// selection (what a middle click pastes), Ctrl+C copies the selection the user made last
// wherever the focus is, and Ctrl+A selects the whole report.
#include <string>

#include "app/details_dialog.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

using ClipboardTest = WindowTest;

// Drags over the start of the first line of a static, as wide as text is in the pane's font.
void dragOver(MainWindow& w, int id, const std::string& text) {
  Rect r = t::controlRect(w, id);
  int h = w.normalFont().metrics().height;
  Point from{r.left, r.top + h / 2};
  t::drag(w, from, Point{from.x + w.normalFont().textWidth(text), from.y});
}

TEST_F(ClipboardTest, CtrlCCopiesTheLastSelectionWhereverTheFocusIs) {
  clickValue(ids::kProductListBox, 0);
  typePrefix("smith");
  t::pressKey(w(), t::Key::escape);  // the prefix box, its text selected
  ASSERT_TRUE(Control(w(), ids::kPrefixBox).hasFocus());
  dragOver(w(), ids::kAuthorValues, "Smith Sof");
  ASSERT_EQ(t::selectedText(w(), ids::kAuthorValues), "Smith Sof");
  ASSERT_TRUE(Control(w(), ids::kPrefixBox).hasFocus());  // the drag took no focus
  platform().setClipboardText("");
  t::pressShortcut(w(), "Ctrl+C");
  EXPECT_EQ(platform().clipboardText(), "Smith Sof");

  // A selection in another pane takes over, also with the focus in a list.
  Control(w(), ids::kProductListBox).setFocus();
  dragOver(w(), ids::kProductValues, "http");
  EXPECT_EQ(t::selectedText(w(), ids::kAuthorValues), "");
  t::pressShortcut(w(), "Ctrl+C");
  EXPECT_EQ(platform().clipboardText(), "http");

  // Selecting in the prefix box makes that the last selection.
  Edit(w(), ids::kPrefixBox).setSelection(0, 3);
  t::pressShortcut(w(), "Ctrl+C");
  EXPECT_EQ(platform().clipboardText(), "smi");
}

TEST_F(ClipboardTest, AMouseSelectionIsThePrimarySelection) {
  if (!t::hasPrimarySelection()) GTEST_SKIP() << "the desktop has no primary selection";
  clickValue(ids::kProductListBox, 0);
  dragOver(w(), ids::kAuthorValues, "Smith Sof");
  EXPECT_EQ(t::primarySelectionText(), "Smith Sof");
  std::string report;
  t::setModalHook([&](Dialog& d) {
    Rect box = t::controlRect(d, details_ids::kReport);
    t::drag(d, Point{box.left + 4, box.top + 8}, Point{box.left + 120, box.top + 8});
    report = t::primarySelectionText();
    d.endDialog(kIdOk);
  });
  w().showReport(1234);
  t::setModalHook(nullptr);
  EXPECT_EQ(report.rfind("VEK page", 0), 0u) << report;
}

TEST_F(ClipboardTest, CtrlASelectsTheWholeReport) {
  const std::string whole = w().reportText(1234);
  std::pair<int, int> selected;
  t::setModalHook([&](Dialog& d) {
    Control(d, details_ids::kReport).setFocus();
    t::pressShortcut(d, "Ctrl+A");
    selected = Edit(d, details_ids::kReport).selection();
    platform().setClipboardText("");
    t::pressShortcut(d, "Ctrl+C");
    d.endDialog(kIdOk);
  });
  w().showReport(1234);
  t::setModalHook(nullptr);
  EXPECT_EQ(selected, std::make_pair(0, static_cast<int>(whole.size())));
  EXPECT_EQ(platform().clipboardText(), whole);
}

}  // namespace
}  // namespace vek::test
