// What the window offers beyond its template: it grows, cut texts show whole in their tooltip,
// texts can be selected and copied, links work from the keyboard and in dark colours, a failed
// launch says why, and the report and the close request have keys of their own.
#include <string>
#include <vector>

#include "app/details_dialog.h"
#include "app/link_static.h"
#include "app/settings.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

using DesktopTest = WindowTest;

// A point inside line k (from 0) of a multi-line static.
Point lineOf(MainWindow& w, int id, int k) {
  Rect r = t::controlRect(w, id);
  int h = w.normalFont().metrics().height;
  return Point{r.left + 3, r.top + k * h + h / 2};
}

TEST_F(DesktopTest, ExtraSizeGoesToTheListsAndTheValueColumnsNeverBelowTheTemplate) {
  const std::vector<int> watched = {ids::kProductListBox, ids::kAuthorListBox, ids::kAuthorValues,
                                    ids::kProductValues,  ids::kAuthorLink,    ids::kAuthorPageLink,
                                    ids::kPlatforms,      ids::kPrefixBox,     ids::kLogo};
  Rect client = w().clientRect();
  std::vector<Rect> before;
  for (int id : watched) before.push_back(t::controlRect(w(), id));
  auto grown = [&](int id, int dl, int dt, int dr, int db) {
    size_t i = 0;
    while (watched[i] != id) ++i;
    Rect b = before[i];
    EXPECT_EQ(t::controlRect(w(), id), (Rect{b.left + dl, b.top + dt, b.right + dr, b.bottom + db}))
        << id;
  };

  t::resizeWindow(w(), client.width() + 200, client.height() + 90);
  ASSERT_EQ(w().clientRect(), (Rect{0, 0, client.width() + 200, client.height() + 90}));
  grown(ids::kProductListBox, 0, 0, 100, 90);
  grown(ids::kAuthorListBox, 100, 0, 200, 90);
  grown(ids::kAuthorValues, 100, 90, 200, 90);
  grown(ids::kProductValues, 0, 90, 200, 90);
  grown(ids::kAuthorLink, 100, 90, 200, 90);
  grown(ids::kAuthorPageLink, 200, 90, 200, 90);
  grown(ids::kPlatforms, 200, 90, 200, 90);
  grown(ids::kPrefixBox, 0, 0, 0, 0);
  grown(ids::kLogo, 100, 0, 100, 0);

  // Smaller than the template it cannot be; back at its size every control is where it was.
  t::resizeWindow(w(), 100, 100);
  EXPECT_EQ(w().clientRect(), client);
  for (size_t i = 0; i < watched.size(); ++i) {
    EXPECT_EQ(t::controlRect(w(), watched[i]), before[i]) << watched[i];
  }
}

TEST_F(DesktopTest, TheReportGrowsAndScrollsSideways) {
  ShellRecorder shell;
  Rect box, grownBox, ok, grownOk;
  bool resizable = false;
  t::setModalHook([&](Dialog& d) {
    resizable = d.isResizable();
    box = t::controlRect(d, details_ids::kReport);
    ok = t::controlRect(d, kIdOk);
    Rect client = d.clientRect();
    t::resizeWindow(d, client.width() + 120, client.height() + 60);
    grownBox = t::controlRect(d, details_ids::kReport);
    grownOk = t::controlRect(d, kIdOk);
    d.endDialog(kIdOk);
  });
  w().showReport(1234);
  t::setModalHook(nullptr);
  EXPECT_TRUE(resizable);
  EXPECT_EQ(grownBox, (Rect{box.left, box.top, box.right + 120, box.bottom + 60}));
  EXPECT_EQ(grownOk, (Rect{ok.left + 120, ok.top + 60, ok.right + 120, ok.bottom + 60}));
}

TEST_F(DesktopTest, AValueThatDoesNotFitEndsInAnEllipsisAndShowsWholeInItsTooltip) {
  const std::string keywords(120, 'k');
  const std::string name = "Anne Longname-Featherstonehaugh-Cholmondeley-Marjoribanks";
  AuthorRow a = authorRow(1, name);
  a.company = "Short Co";
  ProductRow p = productRow(1, 1, "Tool");
  p.one_liner = "fits";
  p.keywords = keywords;
  open(makeDirectory({a}, {p}));
  w().showProduct(0);

  // Line 2 of the product values is the keywords; line 1 fits.
  std::string shown = t::shownText(w(), ids::kProductValues);
  EXPECT_NE(shown.find("fits\r\nkkk"), std::string::npos) << shown;
  EXPECT_NE(shown.find("k\x85\r\n"), std::string::npos);  // "…" in Windows-1252
  EXPECT_EQ(Control(w(), ids::kProductValues).text(), "\r\nfits\r\n" + keywords + "\r\n\r\n");
  EXPECT_EQ(t::toolTip(w(), lineOf(w(), ids::kProductValues, 2)), keywords);
  EXPECT_EQ(t::toolTip(w(), lineOf(w(), ids::kProductValues, 1)), "");
  EXPECT_EQ(t::toolTip(w(), centreOf(w(), ids::kAuthorLink)), name);
  EXPECT_EQ(text(ids::kAuthorLink), name);

  // With room enough the value shows whole, and there is no tooltip.
  Rect client = w().clientRect();
  t::resizeWindow(w(), client.width() + w().productLink().addressFont().textWidth(name) * 2,
                  client.height());
  EXPECT_EQ(t::shownText(w(), ids::kAuthorLink), name);
  EXPECT_EQ(t::toolTip(w(), centreOf(w(), ids::kAuthorLink)), "");
}

TEST_F(DesktopTest, PaneTextsSelectWithTheMouseAndCopyFromTheirMenu) {
  clickValue(ids::kProductListBox, 0);
  // From the left edge of the first line of the author values into its middle.
  Point from = lineOf(w(), ids::kAuthorValues, 0);
  from.x = t::controlRect(w(), ids::kAuthorValues).left;
  Point to{from.x + w().normalFont().textWidth("Smith Sof"), from.y};
  t::drag(w(), from, to);
  EXPECT_EQ(t::selectedText(w(), ids::kAuthorValues), "Smith Sof");
  EXPECT_EQ(t::contextMenu(w(), ids::kAuthorValues, from, "Copy"),
            std::vector<std::string>{"Copy"});
  EXPECT_EQ(platform().clipboardText(), "Smith Sof");
  // Another author's values come without the selection.
  clickValue(ids::kProductListBox, 3);
  EXPECT_EQ(t::selectedText(w(), ids::kAuthorValues), "");
  clickValue(ids::kProductListBox, 0);

  // Without a selection Copy takes the whole text; on a link the menu can also copy the address.
  struct Case {
    int id;
    std::string copy, copyAddress;
  };
  const Case cases[] = {
      {ids::kProductLink, "Smith Editor", "http://www.smithsoft.com/editor.html"},
      {ids::kAuthorPageLink, "1234", settings::authorPageAddress(1234)},
      {ids::kPlatforms, " DOS", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> expected = {"Copy"};
    if (!c.copyAddress.empty()) expected.push_back("Copy address");
    EXPECT_EQ(t::contextMenu(w(), c.id, centreOf(w(), c.id), "Copy"), expected);
    EXPECT_EQ(platform().clipboardText(), c.copy);
    if (c.copyAddress.empty()) continue;
    t::contextMenu(w(), c.id, centreOf(w(), c.id), "Copy address");
    EXPECT_EQ(platform().clipboardText(), c.copyAddress);
  }
}

TEST_F(DesktopTest, TabReachesEachLinkWhichEnterAndSpaceOpen) {
  ShellRecorder shell;
  clickValue(ids::kProductListBox, 0);
  Control(w(), ids::kPrefixBox).setFocus();
  std::vector<int> order;
  for (int i = 0; i < 20 && (order.empty() || order.back() != ids::kPrefixBox); ++i) {
    t::pressKey(w(), t::Key::tab);
    order.push_back(t::focusedControl(w()));
  }
  auto at = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
  ASSERT_LT(at(ids::kProductLink), static_cast<long>(order.size()))
      << ::testing::PrintToString(order);
  // Down the window: the lists, the author's two links, the product's link.
  EXPECT_LT(at(ids::kProductListBox), at(ids::kAuthorListBox));
  EXPECT_LT(at(ids::kAuthorListBox), at(ids::kAuthorLink));
  EXPECT_LT(at(ids::kAuthorLink), at(ids::kAuthorPageLink));
  EXPECT_LT(at(ids::kAuthorPageLink), at(ids::kProductLink));

  struct Case {
    int id;
    t::Key key;
    std::string address;
  };
  const Case cases[] = {
      {ids::kAuthorLink, t::Key::enter, "http://www.smithsoft.com/"},
      {ids::kAuthorPageLink, t::Key::space, settings::authorPageAddress(1234)},
      {ids::kProductLink, t::Key::enter, "http://www.smithsoft.com/editor.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Control(w(), ids::kPrefixBox).setFocus();
    std::vector<Color> unfocused = t::grabPixels(w(), t::controlRect(w(), c.id));
    while (t::focusedControl(w()) != c.id) t::pressKey(w(), t::Key::tab);
    EXPECT_NE(t::grabPixels(w(), t::controlRect(w(), c.id)), unfocused);  // the focus frame
    shell.opened.clear();
    t::pressKey(w(), c.key);
    EXPECT_EQ(shell.opened, std::vector<std::string>{c.address});
    EXPECT_EQ(w().currentProduct(), 0);  // Enter opened the link instead of resetting the window
  }

  // A text that is not a link is not a stop.
  open(makeDirectory({authorRow(1, "No Website")}, {productRow(1, 1, "No Homepage")}));
  w().showProduct(0);
  Control(w(), ids::kPrefixBox).setFocus();
  for (int i = 0; i < 20; ++i) {
    t::pressKey(w(), t::Key::tab);
    EXPECT_NE(t::focusedControl(w()), ids::kAuthorLink);
    EXPECT_NE(t::focusedControl(w()), ids::kProductLink);
  }
}

TEST_F(DesktopTest, AFailedLaunchBeepsAndSaysWhyWithAButtonThatCopiesTheAddress) {
  std::vector<ProductRow> products = sampleProducts();
  products[0].url = "file:///etc/passwd";  // refused before it reaches the desktop
  open(makeDirectory(sampleAuthors(), products));
  ShellRecorder shell;
  shell.opens = false;
  struct Case {
    int id;
    std::string address, why;
  };
  const Case cases[] = {
      {ids::kAuthorLink, "http://www.smithsoft.com/", "could not open it"},
      {ids::kProductLink, "file:///etc/passwd", "Only web addresses"},
  };
  clickValue(ids::kProductListBox, 0);
  EXPECT_EQ(t::messageText(w()), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    int beeps = platform().beepCount();
    t::mouseClick(w(), centreOf(w(), c.id));
    EXPECT_EQ(platform().beepCount(), beeps + 1);
    std::string message = t::messageText(w());
    EXPECT_EQ(message.rfind("Could not open " + c.address + "\r\n", 0), 0u) << message;
    EXPECT_NE(message.find(c.why), std::string::npos) << message;
    platform().setClipboardText("");
    t::clickMessageButton(w());
    EXPECT_EQ(platform().clipboardText(), c.address);
  }
  // The next link that opens takes the message away.
  shell.opens = true;
  t::mouseClick(w(), centreOf(w(), ids::kAuthorLink));
  EXPECT_EQ(t::messageText(w()), "");
}

TEST_F(DesktopTest, TheIdLinkShowsTheAuthorsIdWholeAndOpensTheirPage) {
  ShellRecorder shell;
  for (int32_t id : {1, 4464, 70000, 999999}) {
    SCOPED_TRACE(id);
    open(makeDirectory({authorRow(id, "Author")}, {productRow(id, 1, "Product")}));
    w().showProduct(0);
    EXPECT_EQ(text(ids::kAuthorPageLink), std::to_string(id));
    EXPECT_EQ(t::shownText(w(), ids::kAuthorPageLink), std::to_string(id));
    shell.opened.clear();
    t::mouseClick(w(), centreOf(w(), ids::kAuthorPageLink));
    EXPECT_EQ(shell.opened, std::vector<std::string>{settings::authorPageAddress(id)});
  }
}

// Restores the light palette however the test ends.
struct DarkPalette {
  DarkPalette() { t::useDarkPalette(true); }
  ~DarkPalette() { t::useDarkPalette(false); }
};

TEST_F(DesktopTest, OnADarkPaletteLinksTakeTheDesktopsLinkColourLightenedToReadWell) {
  DarkPalette dark;
  open(makeDirectory(sampleAuthors(), sampleProducts()));
  clickValue(ids::kProductListBox, 0);
  Color background = platform().sysColor(SysColor::buttonFace);
  Color desktop = platform().sysColor(SysColor::link);
  ASSERT_LT(LinkStatic::contrast(desktop, background), LinkStatic::kMinimumContrast);
  Color link = LinkStatic::colorOn(background, desktop);
  EXPECT_GE(LinkStatic::contrast(link, background), LinkStatic::kMinimumContrast);
  EXPECT_LT(LinkStatic::contrast(link, background), LinkStatic::kMinimumContrast + 1.5);
  for (int id : {ids::kProductLink, ids::kAuthorLink, ids::kAuthorPageLink}) {
    EXPECT_TRUE(showsColor(w(), id, link)) << id;
    EXPECT_FALSE(showsColor(w(), id, LinkStatic::kLinkColor)) << id;
  }
}

TEST(LinkColorTest, TheFixedBlueOnLightBackgroundsTheDesktopsOnDarkOnes) {
  struct Case {
    Color background, desktop, expected;
  };
  const Case cases[] = {
      {{255, 255, 255}, {0, 0, 255}, LinkStatic::kLinkColor},
      {{239, 239, 239}, {42, 130, 218}, LinkStatic::kLinkColor},
      {{30, 30, 30}, {120, 180, 255}, {120, 180, 255}},  // reads well as it is
      {{0, 0, 0}, {0, 0, 224}, {}},                      // lightened
  };
  for (const Case& c : cases) {
    Color got = LinkStatic::colorOn(c.background, c.desktop);
    EXPECT_GE(LinkStatic::contrast(got, c.background), LinkStatic::kMinimumContrast);
    if (c.expected != Color{}) {
      EXPECT_EQ(got, c.expected);
    }
  }
  EXPECT_NEAR(LinkStatic::contrast({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(LinkStatic::contrast({10, 20, 30}, {10, 20, 30}), 1.0, 1e-9);
}

TEST_F(DesktopTest, TheFocusedListShowsTheStrongHighlightTheOtherThePaleOne) {
  Color strong = platform().sysColor(SysColor::highlight);
  Color pale = platform().sysColor(SysColor::inactiveHighlight);
  ASSERT_NE(strong, pale);
  clickValue(ids::kProductListBox, 0);  // the author's item is selected too
  ASSERT_EQ(selectedValue(ids::kAuthorListBox), 0);
  struct Case {
    int focused, other;
  };
  for (Case c : {Case{ids::kProductListBox, ids::kAuthorListBox},
                 Case{ids::kAuthorListBox, ids::kProductListBox}}) {
    Control(w(), c.focused).setFocus();
    t::processEvents();
    EXPECT_TRUE(showsColor(w(), c.focused, strong)) << c.focused;
    EXPECT_FALSE(showsColor(w(), c.focused, pale)) << c.focused;
    EXPECT_TRUE(showsColor(w(), c.other, pale)) << c.other;
    EXPECT_FALSE(showsColor(w(), c.other, strong)) << c.other;
  }
}

// The report of whichever author the window shows, opened as the user would.
std::string reportOpenedBy(const std::function<void()>& action) {
  std::string report;
  t::setModalHook([&](Dialog& d) {
    report = Control(d, details_ids::kReport).text();
    d.endDialog(kIdOk);
  });
  action();
  t::setModalHook(nullptr);
  return report.substr(0, report.find("\r\n"));
}

TEST_F(DesktopTest, TheReportKeyAndTheListMenuOpenTheReport) {
  const std::string smith = "VEK page: " + settings::authorPageAddress(1234);
  const std::string dupont = "VEK page: " + settings::authorPageAddress(987);
  // Nothing shown and nothing selected: the key only beeps.
  int beeps = platform().beepCount();
  EXPECT_EQ(reportOpenedBy([&] { t::pressShortcut(w(), MainWindow::kReportKey); }), "");
  EXPECT_EQ(platform().beepCount(), beeps + 1);

  clickValue(ids::kProductListBox, 0);
  Control(w(), ids::kPrefixBox).setFocus();
  EXPECT_EQ(reportOpenedBy([&] { t::pressShortcut(w(), MainWindow::kReportKey); }), smith);

  // A right click selects the item under the mouse, whose author the menu reports on.
  ListBox products(w(), ids::kProductListBox);
  Point third = centreOf(w(), ids::kProductListBox);
  third.y = t::controlRect(w(), ids::kProductListBox).top + products.itemHeight() * 3 + 3;
  std::vector<std::string> menu;
  EXPECT_EQ(reportOpenedBy(
                [&] { menu = t::contextMenu(w(), ids::kProductListBox, third, "Details report"); }),
            dupont);
  EXPECT_EQ(menu, (std::vector<std::string>{"Copy", "Details report"}));
  EXPECT_EQ(w().currentProduct(), 3);
  t::contextMenu(w(), ids::kProductListBox, third, "Copy");
  EXPECT_EQ(platform().clipboardText(), "Dupont Paint");
}

TEST(CloseKeysTest, CtrlQAndCtrlWAreTheCloseRequest) {
  for (const char* keys : MainWindow::kCloseKeys) {
    SCOPED_TRACE(keys);
    MainWindow window(platform(), makeDirectory(sampleAuthors(), sampleProducts()));
    t::setModalHook([keys](Dialog& d) { t::pressShortcut(d, keys); });
    EXPECT_EQ(window.runModal(), 1);
    t::setModalHook(nullptr);
  }
}

}  // namespace
}  // namespace vek::test

namespace vek::test {
namespace {

// The logo's picture starts where the frame round the author area starts, in any window size.
TEST_F(DesktopTest, TheLogoLinesUpWithTheFrameBeneathIt) {
  Rect frame = w().mapDialogRect(Rect{175, 31, 330, 191});
  for (int extra : {0, 151}) {
    SCOPED_TRACE(extra);
    Rect client = w().clientRect();
    t::resizeWindow(w(), w().mapDialogRect(Rect{0, 0, 339, 250}).right + extra, client.height());
    Rect logo = t::controlRect(w(), ids::kLogo);
    int middle = (logo.top + logo.bottom) / 2;
    std::vector<Color> row = t::grabPixels(w(), Rect{logo.left, middle, logo.right, middle + 1});
    Color face = platform().sysColor(SysColor::buttonFace);
    int first = -1, last = -1;
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      if (row[static_cast<size_t>(x)] == face) continue;
      if (first < 0) first = x;
      last = x;
    }
    int frameLeft = frame.left + extra / 2;
    int frameRight = frame.right + extra;
    EXPECT_EQ(logo.left + first, frameLeft);
    EXPECT_LE(logo.left + last, frameRight);
  }
}

}  // namespace
}  // namespace vek::test
