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

TEST_F(DesktopTest, ExtraSizeGoesToTheListsSelectAndTheValueColumnsAndBelowTheTemplateBack) {
  const std::vector<int> watched = {
      ids::kProductListBox, ids::kAuthorListBox,   ids::kAuthorValues,
      ids::kProductValues,  ids::kAuthorLink,      ids::kAuthorPageLink,
      ids::kPlatforms,      ids::kPrefixBox,       ids::kPlatformBox,
      ids::kLogo,           ids::kByAuthor,        ids::kByCompany,
      ids::kProductLink,    ids::kPreviousProduct, ids::kNextProduct,
      ids::kAuthorLabels,   ids::kProductLabels};
  Rect client = w().clientRect();
  std::vector<Rect> before;
  for (int id : watched) before.push_back(t::controlRect(w(), id));
  auto home = [&](int id) {
    return before[static_cast<size_t>(std::find(watched.begin(), watched.end(), id) -
                                      watched.begin())];
  };
  auto grown = [&](int id, int dl, int dt, int dr, int db) {
    Rect b = home(id);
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
  grown(ids::kPrefixBox, 0, 0, 100, 0);
  grown(ids::kPlatformBox, 100, 0, 100, 0);
  grown(ids::kLogo, 100, 0, 200, 0);

  // Below the template's size the same shares give the room back, down to a least size: the
  // lists and the value columns give way, and no two controls that stood apart meet.
  t::resizeWindow(w(), 100, 100);
  Rect least = w().clientRect();
  EXPECT_LT(least.width(), client.width());
  EXPECT_LT(least.height(), client.height());
  Rect products = t::controlRect(w(), ids::kProductListBox);
  EXPECT_LT(products.height(), home(ids::kProductListBox).height());
  EXPECT_GE(products.width(), home(ids::kProductListBox).width() / 2);
  Rect authors = t::controlRect(w(), ids::kAuthorListBox);
  EXPECT_GE(authors.height(), ListBox(w(), ids::kAuthorListBox).itemHeight());
  for (size_t i = 0; i < watched.size(); ++i) {
    Rect a = t::controlRect(w(), watched[i]);
    EXPECT_GE(a.left, 0);
    EXPECT_LE(a.right, least.right);
    EXPECT_LE(a.bottom, least.bottom);
    for (size_t j = 0; j < i; ++j) {
      Rect b = t::controlRect(w(), watched[j]);
      bool apart = before[i].right <= before[j].left || before[j].right <= before[i].left ||
                   before[i].bottom <= before[j].top || before[j].bottom <= before[i].top;
      bool meet = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
      EXPECT_FALSE(apart && meet) << watched[i] << " meets " << watched[j];
    }
  }

  // Back at its size every control is where it was.
  t::resizeWindow(w(), client.width(), client.height());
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
  // The report keeps its top left corner and takes all the growth.
  EXPECT_EQ(grownBox, (Rect{box.left, box.top, box.right + 120, box.bottom + 60}));
  // The button keeps its size and its distance from the bottom right corner, so the growing report
  // cannot cover it.
  EXPECT_EQ(grownOk, (Rect{ok.left + 120, ok.top + 60, ok.right + 120, ok.bottom + 60}));
}

TEST_F(DesktopTest, AValueThatDoesNotFitEndsInAnEllipsisAndShowsWholeInItsTooltip) {
  // One long word without a space, so there is no place where it could be broken to fit.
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
  // The author's column gets half of any extra width, so the window grows by twice the name's
  // width to give the link room for all of it.
  t::resizeWindow(w(), client.width() + w().productLink().addressFont().textWidth(name) * 2,
                  client.height());
  EXPECT_EQ(t::shownText(w(), ids::kAuthorLink), name);
  EXPECT_EQ(t::toolTip(w(), centreOf(w(), ids::kAuthorLink)), "");
}

TEST_F(DesktopTest, PaneTextsSelectWithTheMouseAndCopyFromTheirMenu) {
  clickValue(ids::kProductListBox, 0);
  // From the left edge of the first line of the author values into its middle.
  Point from = lineOf(w(), ids::kAuthorValues, 0);
  // lineOf points three pixels into the line. The drag has to start at the edge itself, because
  // its end is measured as the width of the text from there.
  from.x = t::controlRect(w(), ids::kAuthorValues).left;
  Point to{from.x + w().normalFont().textWidth("Smith Sof"), from.y};
  t::drag(w(), from, to);
  EXPECT_EQ(t::selectedText(w(), ids::kAuthorValues), "Smith Sof");
  EXPECT_EQ(t::contextMenu(w(), ids::kAuthorValues, from, "Copy"),
            std::vector<std::string>{"Copy"});
  EXPECT_EQ(platform().clipboardText(), "Smith Sof");
  // Another author's values come without the selection.
  clickValue(ids::kProductListBox, 3);
  // Product 3 has another author, so the values change and the old selection would cover unrelated
  // text.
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
  // An empty copyAddress marks a text that is no link, whose menu offers Copy alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> expected = {"Copy"};
    if (!c.copyAddress.empty()) expected.push_back("Copy address");
    EXPECT_EQ(t::contextMenu(w(), c.id, centreOf(w(), c.id), "Copy"), expected);
    EXPECT_EQ(platform().clipboardText(), c.copy);
    if (c.copyAddress.empty()) continue;
    // The first menu closed when Copy was chosen, so it is opened again for the second item.
    t::contextMenu(w(), c.id, centreOf(w(), c.id), "Copy address");
    EXPECT_EQ(platform().clipboardText(), c.copyAddress);
  }
}

// Text from the datafile is never markup: a tooltip, the message bar, the panes, the lists and
// the report show it character for character.
TEST_F(DesktopTest, DatafileTextShowsAsItIsWhereverTheToolkitCouldReadMarkup) {
  const std::string markup = "<b>Bold</b> <img src=\"file:///etc/passwd\"> &amp; <h1>big</h1>";
  AuthorRow a = authorRow(1, markup);
  a.company = markup;
  ProductRow p = productRow(1, 1, markup);
  p.one_liner = markup + " and then some more words, far more than the column shows at once";
  p.url = "javascript:" + markup;  // refused: the message names it
  open(makeDirectory({a}, {p}));
  ShellRecorder shell;
  clickValue(ids::kProductListBox, 0);

  EXPECT_EQ(t::toolTip(w(), lineOf(w(), ids::kProductValues, 1)), p.one_liner);
  EXPECT_EQ(t::toolTip(w(), centreOf(w(), ids::kProductLink)), markup);
  EXPECT_EQ(t::shownText(w(), ids::kAuthorValues).substr(0, 3), "<b>");
  EXPECT_EQ(t::accessibleItemName(w(), ids::kProductListBox, 0), markup);
  EXPECT_EQ(t::accessibleChildren(w(), ids::kAuthorValues).front().name, markup);
  t::mouseClick(w(), centreOf(w(), ids::kProductLink));
  EXPECT_EQ(t::messageText(w()).rfind("Could not open " + p.url + "\r\n", 0), 0u)
      << t::messageText(w());
  std::string report;
  t::setModalHook([&](Dialog& d) {
    report = Control(d, details_ids::kReport).text();
    d.endDialog(kIdOk);
  });
  w().showReport(1);
  t::setModalHook(nullptr);
  EXPECT_NE(report.find("Author:   " + markup + "\r\n"), std::string::npos) << report;
}

// A value of any length costs what one that fills its place costs: a pane row and a list item
// are laid out and drawn only as far as they show. The tooltip gives the value up to its limit
// and Copy gives it whole.
TEST_F(DesktopTest, ValuesOfAnyLengthAreLaidOutOnlyAsFarAsTheyShow) {
  const std::string name(1'000'000, 'n');
  const std::string description = "start " + std::string(2'000'000, 'd');
  ProductRow p = productRow(1, 1, name);
  p.one_liner = description;
  open(makeDirectory({authorRow(1, "Author")}, {p, productRow(1, 2, "Short")}));
  t::drawnCharacters();
  clickValue(ids::kProductListBox, 0);
  t::saveScreenshot(w(), std::string(VEK_BINARY_DIR) + "/screenshots/long_values.png");
  Rect list = t::controlRect(w(), ids::kProductListBox);
  EXPECT_LE(t::drawnCharacters(), 20L * (list.width() + 2));
  for (int id : {ids::kProductLink, ids::kProductValues}) {
    SCOPED_TRACE(id);
    int width = t::controlRect(w(), id).width();
    EXPECT_LE(t::laidOutCharacters(w(), id), 8 * (width + 2));
  }
  std::string tip = t::toolTip(w(), lineOf(w(), ids::kProductValues, 1));
  ASSERT_EQ(tip.size(), 10000u + 1);
  EXPECT_EQ(tip, description.substr(0, 10000) + "\x85");  // "…" in Windows-1252
  t::contextMenu(w(), ids::kProductLink, centreOf(w(), ids::kProductLink), "Copy");
  EXPECT_EQ(platform().clipboardText(), name);
  EXPECT_EQ(t::accessibleItemName(w(), ids::kProductListBox, 0), name.substr(0, 10000) + "\x85");
}

TEST_F(DesktopTest, TabReachesEachLinkWhichEnterAndSpaceOpen) {
  ShellRecorder shell;
  clickValue(ids::kProductListBox, 0);
  Control(w(), ids::kPrefixBox).setFocus();
  std::vector<int> order;
  // Stops when the focus is back at the prefix box, which means one full round. The limit of 20
  // ends the loop if the focus never gets back there.
  for (int i = 0; i < 20 && (order.empty() || order.back() != ids::kPrefixBox); ++i) {
    t::pressKey(w(), t::Key::tab);
    order.push_back(t::focusedControl(w()));
  }
  // Gives the position in the tab order, or order.size() for a control that was never reached.
  // With the product link known to be in the list and last in the chain below, a missing control
  // fails one of the comparisons.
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
    // Taken while the prefix box has the focus, as the picture to compare with once the link has
    // it.
    std::vector<Color> unfocused = t::grabPixels(w(), t::controlRect(w(), c.id));
    while (t::focusedControl(w()) != c.id) t::pressKey(w(), t::Key::tab);
    EXPECT_NE(t::grabPixels(w(), t::controlRect(w(), c.id)), unfocused);  // the focus frame
    // Drops what earlier rounds opened, so that the comparison sees this key press alone.
    shell.opened.clear();
    t::pressKey(w(), c.key);
    EXPECT_EQ(shell.opened, std::vector<std::string>{c.address});
    EXPECT_EQ(w().currentProduct(), 0);  // Enter opened the link instead of resetting the window
  }

  // A text that is not a link is not a stop.
  open(makeDirectory({authorRow(1, "No Website")}, {productRow(1, 1, "No Homepage")}));
  w().showProduct(0);
  Control(w(), ids::kPrefixBox).setFocus();
  // As many key presses as the round above allows, so that the focus passes every stop.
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
  // From here the recorder reports each launch as failed, as a desktop without a suitable program
  // would.
  shell.opens = false;
  struct Case {
    int id;
    std::string address, why;
  };
  // Two ways to fail: the first address reaches the desktop, which cannot open it, and the second
  // is refused because of its kind. The reason shown must differ accordingly.
  const Case cases[] = {
      {ids::kAuthorLink, "http://www.smithsoft.com/", "could not open it"},
      {ids::kProductLink, "file:///etc/passwd", "Only web addresses"},
  };
  clickValue(ids::kProductListBox, 0);
  EXPECT_EQ(t::messageText(w()), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // The count runs on through the whole test, so each case compares with the value just before
    // its click.
    int beeps = platform().beepCount();
    t::mouseClick(w(), centreOf(w(), c.id));
    EXPECT_EQ(platform().beepCount(), beeps + 1);
    std::string message = t::messageText(w());
    EXPECT_EQ(message.rfind("Could not open " + c.address + "\r\n", 0), 0u) << message;
    EXPECT_NE(message.find(c.why), std::string::npos) << message;
    // Emptied first, so that the address found afterwards can only have come from the button.
    platform().setClipboardText("");
    t::clickMessageButton(w());
    EXPECT_EQ(platform().clipboardText(), c.address);
  }
  // The next link that opens takes the message away.
  shell.opens = true;
  t::mouseClick(w(), centreOf(w(), ids::kAuthorLink));
  EXPECT_EQ(t::messageText(w()), "");
}

// The bar takes its room from the bottom of the window, pushing the panes up instead of covering
// them; it reads as an alert, its button says it copied, and Escape closes it before it does
// anything else.
TEST_F(DesktopTest, TheMessageBarPushesThePanesUpAndEscapeClosesIt) {
  ShellRecorder shell;
  shell.opens = false;
  clickValue(ids::kProductListBox, 0);
  const std::vector<int> panes = {ids::kProductValues, ids::kProductLabels, ids::kProductLink,
                                  ids::kAuthorValues};
  std::vector<Rect> before;
  for (int id : panes) before.push_back(t::controlRect(w(), id));
  AccessibleEvents events(w());
  t::mouseClick(w(), centreOf(w(), ids::kProductLink));
  ASSERT_NE(t::messageText(w()), "");
  int pushed = before[0].top - t::controlRect(w(), ids::kProductValues).top;
  EXPECT_GT(pushed, 0);
  for (size_t i = 0; i < panes.size(); ++i) {
    EXPECT_EQ(t::controlRect(w(), panes[i]).top, before[i].top - pushed) << panes[i];
  }
  // Where the window has no more room to give, it scrolls instead.
  for (int id : panes) {
    t::scrollTo(w(), id);
    EXPECT_LE(t::controlRect(w(), id).bottom, t::visibleArea(w()).bottom) << id;
  }
  AccessibleNode bar = t::accessibleNode(w(), t::kMessageBar);
  EXPECT_EQ(bar.role, "alert");
  std::string message = t::messageText(w());
  EXPECT_EQ(bar.name, message.replace(message.find("\r\n"), 2, "\n"));
  std::vector<AccessibleEvent> told = events.take(t::kMessageBar);
  EXPECT_EQ(std::count(told.begin(), told.end(), AccessibleEvent{t::kMessageBar, "alert", -1}), 1);

  EXPECT_EQ(t::messageButtonText(w()), "Copy address");
  t::clickMessageButton(w());
  EXPECT_EQ(t::messageButtonText(w()), "Copied");
  for (int i = 0; i < 100 && t::messageButtonText(w()) == "Copied"; ++i) t::wait(50);
  EXPECT_EQ(t::messageButtonText(w()), "Copy address");

  Control(w(), ids::kProductListBox).setFocus();
  t::pressKey(w(), t::Key::escape);
  EXPECT_EQ(t::messageText(w()), "");
  EXPECT_EQ(t::focusedControl(w()), ids::kProductListBox);  // only the bar went
  for (size_t i = 0; i < panes.size(); ++i) {
    EXPECT_EQ(t::controlRect(w(), panes[i]), before[i]) << panes[i];
  }
  t::pressKey(w(), t::Key::escape);
  EXPECT_EQ(t::focusedControl(w()), ids::kPrefixBox);
}

TEST_F(DesktopTest, TheIdLinkShowsTheAuthorsIdWholeAndOpensTheirPage) {
  ShellRecorder shell;
  // From one digit to six; 70000 and 999999 do not fit in 16 bits, so an id narrowed on its way
  // would show here.
  for (int32_t id : {1, 4464, 70000, 999999}) {
    SCOPED_TRACE(id);
    open(makeDirectory({authorRow(id, "Author")}, {productRow(id, 1, "Product")}));
    w().showProduct(0);
    EXPECT_EQ(text(ids::kAuthorPageLink), std::to_string(id));
    // What is drawn equals the full text, so even the longest id is not cut with an ellipsis.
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
  // Opened after the palette has changed, so the window is built with the dark colours.
  open(makeDirectory(sampleAuthors(), sampleProducts()));
  clickValue(ids::kProductListBox, 0);
  Color background = platform().sysColor(SysColor::buttonFace);
  Color desktop = platform().sysColor(SysColor::link);
  // The desktop's own colour must read badly here, or there would be nothing to lighten and the
  // checks below would prove little.
  ASSERT_LT(LinkStatic::contrast(desktop, background), LinkStatic::kMinimumContrast);
  Color link = LinkStatic::colorOn(background, desktop);
  EXPECT_GE(LinkStatic::contrast(link, background), LinkStatic::kMinimumContrast);
  // The upper bound shows that the lightening stops soon after the minimum is reached and does not
  // run on towards white, which would lose the link's hue.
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
  // If the two colours were equal, the checks below would contradict each other.
  ASSERT_NE(strong, pale);
  clickValue(ids::kProductListBox, 0);  // the author's item is selected too
  ASSERT_EQ(selectedValue(ids::kAuthorListBox), 0);
  struct Case {
    int focused, other;
  };
  // The second round swaps the roles, so each list is seen gaining the strong colour and giving it
  // up.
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
  // Stays empty when the action opens no dialog, which is how a caller recognises that nothing was
  // shown.
  std::string report;
  t::setModalHook([&](Dialog& d) {
    report = Control(d, details_ids::kReport).text();
    d.endDialog(kIdOk);
  });
  action();
  t::setModalHook(nullptr);
  // Only the first line, which names the author's page, is returned; without a line end find gives
  // npos and substr takes the whole text.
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
  // The focus is in the prefix box, so the key has to work from there and not only in the lists.
  EXPECT_EQ(reportOpenedBy([&] { t::pressShortcut(w(), MainWindow::kReportKey); }), smith);

  // A right click selects the item under the mouse, whose author the menu reports on.
  ListBox products(w(), ids::kProductListBox);
  Point third = centreOf(w(), ids::kProductListBox);
  // Three full items and three pixels down lies inside item 3, counted from 0: with items 13 high
  // that is 42 pixels below the top, where item 3 covers 39 to 51.
  third.y = t::controlRect(w(), ids::kProductListBox).top + products.itemHeight() * 3 + 3;
  std::vector<std::string> menu;
  // The report runs while the menu call is still in progress, so menu is filled only after the
  // hook has ended the report.
  EXPECT_EQ(reportOpenedBy(
                [&] { menu = t::contextMenu(w(), ids::kProductListBox, third, "Details report"); }),
            dupont);
  EXPECT_EQ(menu, (std::vector<std::string>{"Copy", "Details report"}));
  // Product 0 was current before the right click, so the change to 3 comes from the click alone.
  EXPECT_EQ(w().currentProduct(), 3);
  t::contextMenu(w(), ids::kProductListBox, third, "Copy");
  EXPECT_EQ(platform().clipboardText(), "Dupont Paint");
}

TEST(CloseKeysTest, CtrlQAndCtrlWAreTheCloseRequest) {
  for (const char* keys : MainWindow::kCloseKeys) {
    SCOPED_TRACE(keys);
    // Each key ends its window's modal loop, so every round needs a new window.
    MainWindow window(platform(), makeDirectory(sampleAuthors(), sampleProducts()));
    // The hook only presses the keys and never ends the dialog itself, so the loop ends through
    // the close request.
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
  // Given in dialog units and converted to pixels while the window still has its first size; the
  // growth is added by hand further down.
  Rect frame = w().mapDialogRect(Rect{175, 31, 330, 191});
  // An odd amount, so that halving it has to round: 151 / 2 gives 75.
  for (int extra : {0, 151}) {
    SCOPED_TRACE(extra);
    Rect client = w().clientRect();
    t::resizeWindow(w(), w().mapDialogRect(Rect{0, 0, 339, 250}).right + extra, client.height());
    Rect logo = t::controlRect(w(), ids::kLogo);
    int middle = (logo.top + logo.bottom) / 2;
    // A strip one pixel high through the middle of the logo is enough to find the picture's left
    // and right ends.
    std::vector<Color> row = t::grabPixels(w(), Rect{logo.left, middle, logo.right, middle + 1});
    Color face = platform().sysColor(SysColor::buttonFace);
    // The first and last pixels that differ from the plain face. The picture need not fill its
    // control, so the control's own edges would not do.
    int first = -1, last = -1;
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      if (row[static_cast<size_t>(x)] == face) continue;
      if (first < 0) first = x;
      last = x;
    }
    // The frame's left edge moves with half the extra width and its right edge with all of it: for
    // 151 they move by 75 and 151.
    int frameLeft = frame.left + extra / 2;
    int frameRight = frame.right + extra;
    EXPECT_EQ(logo.left + first, frameLeft);
    // Only an upper limit, because the picture may be narrower than the frame but must not stick
    // out beyond it.
    EXPECT_LE(logo.left + last, frameRight);
  }
}

}  // namespace
}  // namespace vek::test

namespace vek::test {
namespace {

// On any screen, however small (the test runs again on a 1366x768 screen at scale 2): the window
// opens within the screen's area, and every control can be reached, by Tab or by scrolling.
TEST_F(DesktopTest, TheWindowFitsTheScreenItOpensOnAndEveryControlStaysReachable) {
  clickValue(ids::kProductListBox, 0);
  Rect frame = w().windowRect();
  Rect area = t::screenArea(w());
  EXPECT_GE(frame.left, area.left);
  EXPECT_GE(frame.top, area.top);
  EXPECT_LE(frame.right, area.right);
  EXPECT_LE(frame.bottom, area.bottom);
  t::saveScreenshot(w(), std::string(VEK_BINARY_DIR) + "/screenshots/window_on_" +
                             std::to_string(area.width()) + "x" + std::to_string(area.height()) +
                             ".png");
  auto inView = [&](int id) {
    Rect r = t::controlRect(w(), id);
    Rect view = t::visibleArea(w());
    return r.left >= view.left && r.top >= view.top &&
           (r.right <= view.right || r.width() > view.width()) &&
           (r.bottom <= view.bottom || r.height() > view.height());
  };
  Control(w(), ids::kPrefixBox).setFocus();
  std::vector<int> tabbed;
  for (int i = 0; i < 30; ++i) {
    t::pressKey(w(), t::Key::tab);
    int id = t::focusedControl(w());
    if (id == 0 || std::find(tabbed.begin(), tabbed.end(), id) != tabbed.end()) continue;
    tabbed.push_back(id);
    EXPECT_TRUE(inView(id)) << "tabbed to " << id;
  }
  for (int id : {ids::kPrefixBox, ids::kPlatformBox, ids::kProductListBox, ids::kAuthorListBox,
                 ids::kLogo, ids::kProductLink, ids::kAuthorLink, ids::kNextProduct}) {
    EXPECT_NE(std::find(tabbed.begin(), tabbed.end(), id), tabbed.end()) << id;
  }
  for (int id : {ids::kProductValues, ids::kAuthorValues, ids::kPlatforms, ids::kProductLabels,
                 ids::kAuthorLabels}) {
    t::scrollTo(w(), id);
    EXPECT_TRUE(inView(id)) << "scrolled to " << id;
  }
}

}  // namespace
}  // namespace vek::test
