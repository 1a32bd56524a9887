#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/details_dialog.h"
#include "app/settings.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

// The opening of every report, expected even for an id that has no author. Taking the address from
// settings keeps the expectations independent of the site configured there.
std::string pageLine(int32_t id) {
  return "VEK page: " + settings::authorPageAddress(id) + "\r\n\r\n";
}

// The rows of author 12 are interleaved with those of others and are not in seq order (3, 15, 100,
// 7). The expected report therefore shows both that products are picked by author id and that they
// keep their stored order.
class ReportTest : public WindowTest {
 protected:
  // Does not call WindowTest::SetUp, so the window opens on this directory alone.
  void SetUp() override {
    // The second address line and the fax are empty, and the expected report has no line for
    // either.
    AuthorRow ann{12,
                  "Ann Twelve",
                  "Twelve Tools",
                  "http://www.example.com/~ann/",
                  "1 High St",
                  "",
                  "Leeds LS1 1AA",
                  "UK",
                  "+44 113 555 0100",
                  ""};
    AuthorRow other = authorRow(7, "Other Author");
    other.website = "http://other.example.com/";
    open(makeDirectory({ann, other, authorRow(99, "Nobody")},
                       {
                           {12, 3, "Alpha", "alpha.html", "First tool", "alpha tools",
                            "http://www.example.com/~ann/a.gif", 1 | 2},
                           {7, 1, "Other Tool", "other.html", "Not Ann's", "", "", 1},
                           {12, 15, "Beta", "http://beta.example.com/", "Second tool", "", "", 0},
                           // No name: no number line; its other lines join the block above.
                           {12, 100, "", "", "Nameless notes", "notes", "", 32},
                           {12, 7, "Gamma", "", "", "", "", 0},
                           // Its id names no author.
                           {55, 1, "Orphan", "orphan.html", "", "", "", 16},
                       }));
  }
};

TEST_F(ReportTest, TheReportListsTheAuthorThenEveryProductWithItsFilledLines) {
  struct Case {
    int32_t id;
    std::string text;
  };
  // Each report is compared whole, so line order, blank lines and left-out fields all count.
  // Alpha's relative url is joined to the author's website, while Beta's full address is used as
  // it is. Alpha's platform bits 1 | 2 give "DOS Win"; Beta's 0 gives no Syst line.
  const Case cases[] = {
      {12, pageLine(12) + "Author:   Ann Twelve\r\n"
                          "Company:  Twelve Tools\r\n"
                          "Website:  http://www.example.com/~ann/\r\n"
                          "Address:  1 High St\r\n"
                          "City/Zip: Leeds LS1 1AA\r\n"
                          "Country:  UK\r\n"
                          "Phone:    +44 113 555 0100\r\n"
                          "\r\nProducts:\r\n"
                          "\r\n #1203: Alpha\r\n"
                          "    Desc: First tool\r\n"
                          "    Keys: alpha tools\r\n"
                          "    Icon: http://www.example.com/~ann/a.gif\r\n"
                          "    Home: http://www.example.com/~ann/alpha.html\r\n"
                          "    Syst: DOS Win\r\n"
                          "\r\n #1215: Beta\r\n"
                          "    Desc: Second tool\r\n"
                          "    Home: http://beta.example.com/\r\n"
                          "    Desc: Nameless notes\r\n"
                          "    Keys: notes\r\n"
                          "    Syst: Web\r\n"
                          "\r\n #1207: Gamma\r\n"},
      // No products: the heading and nothing after it.
      {99, pageLine(99) + "Author:   Nobody\r\n\r\nProducts:\r\n"},
      // No author: the page line, no author lines, the products; a relative url stays as it is.
      {55, pageLine(55) + "\r\nProducts:\r\n\r\n #5501: Orphan\r\n    Home: orphan.html\r\n"
                          "    Syst: Unix\r\n"},
      // Nobody at all with that id.
      {31000, pageLine(31000) + "\r\nProducts:\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(w().reportText(c.id), c.text);
  }
}

TEST_F(ReportTest, ANumberLineIsTheAuthorIdThenTheSeqInAtLeastTwoDigits) {
  struct Case {
    int32_t id;
    int32_t seq;
    const char* line;
  };
  // The number is joined as text, not computed as id * 100 + seq: 12 and 100 give 12100, where the
  // sum would give 1300. A seq below ten is padded, so 5 and 0 give 500. The id 70000 does not fit
  // in 16 bits and must still appear in full.
  const Case cases[] = {
      {12, 3, "\r\n #1203: P\r\n"},     {12, 15, "\r\n #1215: P\r\n"},
      {12, 100, "\r\n #12100: P\r\n"},  {5, 0, "\r\n #500: P\r\n"},
      {1234, 7, "\r\n #123407: P\r\n"}, {70000, 1, "\r\n #7000001: P\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Reopens the window on one author with one product, so the number line is the only thing that
    // varies between cases.
    open(makeDirectory({authorRow(c.id, "A")}, {productRow(c.id, c.seq, "P")}));
    EXPECT_EQ(w().reportText(c.id), pageLine(c.id) + "Author:   A\r\n\r\nProducts:\r\n" + c.line);
  }
}

// What the details dialog showed while it ran.
struct Shown {
  // Counts every dialog opened, while the texts are those of the last one. With no dialog the
  // count stays 0 and the texts stay empty.
  int dialogs = 0;
  std::string caption;
  std::string report;
  std::string boxText;
  int16_t currentWhileOpen = -2;
};

// Runs action; every details dialog it opens is looked at and closed with Escape.
Shown watchReports(const std::function<void()>& action) {
  Shown shown;
  // The cast to a reference throws if a dialog of another type opens, so an unexpected dialog
  // cannot pass for a report. Escape must come last, after everything has been read.
  t::setModalHook([&](Dialog& d) {
    ++shown.dialogs;
    shown.caption = d.text();
    shown.report = dynamic_cast<DetailsDialog&>(d).reportText();
    shown.boxText = Control(d, details_ids::kReport).text();
    t::pressKey(d, t::Key::escape);
  });
  action();
  t::setModalHook(nullptr);
  return shown;
}

using ReportDialogTest = WindowTest;

// Enter on a list item with the focus does what a double click on it does; with no item chosen,
// or in the prefix box, Enter clears as before.
TEST_F(ReportDialogTest, EnterOnAListItemReportsAsADoubleClickDoes) {
  clickValue(ids::kAuthorListBox, 3);  // Alice Archer
  Shown shown =
      watchReports([&] { t::pressKey(w(), t::Key::enter); });  // to the list, focused by the click
  EXPECT_EQ(shown.dialogs, 1);
  EXPECT_EQ(shown.report, w().reportText(2001));
  clickValue(ids::kProductListBox, 5);  // Smith Draw, by John Smith
  shown = watchReports([&] { t::pressKey(w(), t::Key::enter); });
  EXPECT_EQ(shown.dialogs, 1);
  EXPECT_EQ(shown.report, w().reportText(1234));
  EXPECT_EQ(w().currentProduct(), 5);

  ListBox(w(), ids::kProductListBox).setSelection(-1);
  shown = watchReports([&] { t::pressKey(w(), ids::kProductListBox, t::Key::enter); });
  EXPECT_EQ(shown.dialogs, 0);
  EXPECT_EQ(w().currentProduct(), -1);
  EXPECT_TRUE(Control(w(), ids::kPrefixBox).hasFocus());

  typePrefix("smi");
  t::pressKey(w(), t::Key::down);
  shown = watchReports([&] { t::pressKey(w(), ids::kPrefixBox, t::Key::enter); });
  EXPECT_EQ(shown.dialogs, 0);
  EXPECT_EQ(text(ids::kPrefixBox), "");
}

TEST_F(ReportDialogTest, ADoubleClickInEitherListReportsTheAuthorOfTheItem) {
  struct Case {
    const char* what;
    int list;
    bool byCompany;
    int item;
    int32_t id;  // 0: no report
  };
  const Case cases[] = {
      {"a product", ids::kProductListBox, false, 2, 1234},
      {"a product without an author", ids::kProductListBox, false, 6, 9999},
      {"an author", ids::kAuthorListBox, false, 2, 987},
      {"a company", ids::kAuthorListBox, true, 0, 2001},
      // Choosing an author without products leaves nothing selected, so the double click that
      // follows finds no item.
      {"an author without products", ids::kAuthorListBox, false, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order is chosen first because the author list box holds either authors or companies, and
    // the item index counts rows of whichever is shown.
    t::click(w(), c.byCompany ? ids::kByCompany : ids::kByAuthor);
    t::processEvents();
    int16_t current = -2;
    Shown shown = watchReports([&] {
      t::doubleClickItem(w(), c.list, c.item);
      current = w().currentProduct();
    });
    if (c.id == 0) {
      EXPECT_EQ(shown.dialogs, 0);
      continue;
    }
    EXPECT_EQ(shown.dialogs, 1);
    // The directory's title for the report ("Quorvel details" unless it sets its own).
    EXPECT_EQ(shown.caption, platform().loadString(DetailsDialog::kTitleString));
    EXPECT_EQ(shown.report, w().reportText(c.id));
    // A search backwards from position 0 can match only at the start, so this checks that the
    // report begins with the page line.
    EXPECT_EQ(shown.report.rfind(pageLine(c.id), 0), 0u);
    EXPECT_EQ(shown.boxText, shown.report);
    // The report changes nothing in the window.
    EXPECT_EQ(w().currentProduct(), current);
    EXPECT_EQ(ListBox(w(), c.list).selection(), c.item);
  }
}

// The window's own handlers, to send a double click that no mouse can: one without a selection.
class ProbeWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  using MainWindow::onCommand;
};

TEST(ReportWithoutSelectionTest, ADoubleClickWithNoSelectedItemDoesNothing) {
  // A fresh window in which nothing has been clicked, so neither list has a selected item when the
  // notifications arrive.
  ProbeWindow window(platform(), makeDirectory(sampleAuthors(), sampleProducts()));
  ASSERT_TRUE(window.create());
  Shown shown = watchReports([&] {
    window.onCommand(ids::kProductListBox, Notify::doubleClick);
    window.onCommand(ids::kAuthorListBox, Notify::doubleClick);
  });
  EXPECT_EQ(shown.dialogs, 0);
}

TEST_F(ReportDialogTest, CopyAllSelectsTheWholeReportAndPutsItOnTheClipboard) {
  clickValue(ids::kProductListBox, 3);  // Dupont Paint: an accented company
  const std::string report = w().reportText(987);
  ASSERT_NE(report.find("Z\xC9NITH"), std::string::npos);
  // Puts other text on the clipboard first, so that finding the report there later proves the
  // button copied it.
  platform().setClipboardText("something else");
  bool copyHasFocus = false;
  std::pair<int, int> selection;
  std::string clipboard;
  bool fixedPitch = false;
  bool centred = false;
  bool closed = false;
  t::setModalHook([&](Dialog& d) {
    // Read before any click, since clicking could itself move the focus.
    copyHasFocus = Control(d, details_ids::kCopyAll).hasFocus();
    const Font& font = dynamic_cast<DetailsDialog&>(d).reportFont();
    // Narrow and wide letters take the same width only in a fixed-pitch font.
    fixedPitch = !font.isNull() && font.textWidth("iiii") == font.textWidth("WWWW");
    Rect box = d.windowRect();
    Rect owner = w().windowRect();
    // The sum of two opposite edges is twice the centre, so comparing sums avoids rounding. A
    // difference of 2 allows the centres to be one pixel apart: edges 100 and 300 against 0 and
    // 402 give 400 and 402, which passes.
    centred = std::abs((box.left + box.right) - (owner.left + owner.right)) <= 2 &&
              std::abs((box.top + box.bottom) - (owner.top + owner.bottom)) <= 2;
    t::click(d, details_ids::kCopyAll);
    selection = Edit(d, details_ids::kReport).selection();
    clipboard = platform().clipboardText();
    std::filesystem::path out =
        std::filesystem::path(VEK_BINARY_DIR) / "screenshots" / "details_report.png";
    std::filesystem::create_directories(out.parent_path());
    EXPECT_TRUE(t::saveScreenshot(d, out.string())) << out;
    t::click(d, kIdOk);
    t::processEvents();
    closed = !t::isVisible(d, kIdOk);
    // Ends the dialog by force if OK left it open, so a failure is reported by the check on closed
    // below instead of hanging the test.
    if (!closed) d.endDialog(0);
  });
  t::doubleClickItem(w(), ids::kAuthorListBox, 2);
  t::setModalHook(nullptr);
  EXPECT_TRUE(copyHasFocus);
  EXPECT_TRUE(fixedPitch);
  EXPECT_TRUE(centred);
  // The selection counts both bytes of each \r\n, so its end equals the size of the report string.
  EXPECT_EQ(selection, std::make_pair(0, static_cast<int>(report.size())));
  EXPECT_EQ(clipboard, report);
  EXPECT_TRUE(closed);
}

// An author of very many products: the report shows its first part as soon as the window opens
// and the rest while the window is idle, the window answering keys and Copy All all along; in
// the end it holds the whole report, and a Copy All asked for early copies the whole of it.
TEST(LongReportTest, TheReportFillsWhileTheWindowAnswers) {
  const int products = static_cast<int>(DetailsDialog::kProductsPerStep) * 3 + 7;
  std::vector<ProductRow> rows;
  for (int i = 0; i < products; ++i) rows.push_back(productRow(1, i, "Tool " + std::to_string(i)));
  MainWindow window(platform(), makeDirectory({authorRow(1, "Prolific")}, rows));
  ASSERT_TRUE(window.create());
  const std::string whole = window.reportText(1);
  platform().setClipboardText("");
  std::string first;
  bool completeAtFirst = true;
  int turns = 0;
  std::string copied;
  t::setModalHook([&](Dialog& d) {
    auto& details = dynamic_cast<DetailsDialog&>(d);
    completeAtFirst = details.isComplete();
    first = Control(d, details_ids::kReport).text();
    t::pressKey(d, details_ids::kReport, t::Key::end);
    t::click(d, details_ids::kCopyAll);
    copied = platform().clipboardText();
    while (!details.isComplete() && turns < 100) {
      t::processEvents();
      ++turns;
    }
    EXPECT_EQ(Control(d, details_ids::kReport).text(), whole);
    d.endDialog(kIdOk);
  });
  window.showReport(1);
  t::setModalHook(nullptr);
  EXPECT_FALSE(completeAtFirst);
  EXPECT_EQ(whole.rfind(first, 0), 0u);
  EXPECT_NE(first.find("Tool 0\r\n"), std::string::npos);
  EXPECT_EQ(first.find("Tool " + std::to_string(products - 1) + "\r\n"), std::string::npos);
  EXPECT_GE(turns, 3);
  EXPECT_EQ(copied, "");  // not yet: the report was not all there
  EXPECT_EQ(platform().clipboardText(), whole);
}

}  // namespace
}  // namespace vek::test
