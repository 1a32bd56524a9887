/*
 * Tests what the window's links show and what a click on them does: colour, cursor, the address
 * opened, and the beep when nothing could be opened. Most tests choose a product, check the
 * address the link then holds, click its centre, and compare the recorder's list of opened
 * addresses and the platform's beep count with what the address calls for. The recorder's list and
 * the beep count both carry over from click to click, so loops clear the one and note the other
 * before clicking. The last test uses a small dialog of its own, in which two links overlap.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/link_static.h"
#include "app/settings.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

using LinksTest = WindowTest;

// A directory of an author "Author i" for each (website, url), with one product "Product i" of
// that url.
std::unique_ptr<Directory> oneAuthorPerSite(
    const std::vector<std::pair<std::string, std::string>>& sites) {
  // Ids start at 1 while names and positions start at 0: site 0 becomes the author with id 1,
  // "Author 0", and "Product 0" points to that id. Tests rely on this pairing when they show
  // product i and expect the data of site i.
  std::vector<AuthorRow> authors;
  std::vector<ProductRow> products;
  for (size_t i = 0; i < sites.size(); ++i) {
    AuthorRow a = authorRow(static_cast<int32_t>(i + 1), "Author " + std::to_string(i));
    a.website = sites[i].first;
    authors.push_back(a);
    products.push_back(productRow(a.id, 1, "Product " + std::to_string(i)));
    products.back().url = sites[i].second;
  }
  return makeDirectory(authors, products);
}

TEST_F(LinksTest, ALinkIsBlueShowsTheHandAndOpensItsAddressAnEmptyOneIsPlainAndInert) {
  ShellRecorder shell;
  const Color face = platform().sysColor(SysColor::buttonFace);
  struct Case {
    uint32_t product;
    const char* address;  // of the product link; empty: not a link
  };
  // The case without an address stands between two with one, so the same control has to turn plain
  // and then become a link again.
  const Case cases[] = {
      {0, "http://www.smithsoft.com/editor.html"},
      {3, ""},  // no url
      {2, "ftp://ftp.smithsoft.com/calc.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    clickValue(ids::kProductListBox, c.product);
    const LinkStatic& link = w().productLink();
    // The rest of the round derives what it expects from this address, so a wrong one ends the
    // test here.
    ASSERT_EQ(link.address(), c.address);
    bool isLink = !link.address().empty();
    EXPECT_EQ(showsColor(w(), ids::kProductLink, LinkStatic::kLinkColor), isLink);
    Rect r = t::controlRect(w(), ids::kProductLink);
    // The rectangle is one pixel wide and one high, just inside the bottom right corner, so
    // exactly one colour comes back.
    std::vector<Color> corner =
        t::grabPixels(w(), Rect{r.right - 2, r.bottom - 2, r.right - 1, r.bottom - 1});
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0], face);  // links and plain texts alike lie on the dialog's background

    // Starts from the cursor that is not expected, so the check passes only if the mouse move
    // really changed it.
    platform().setCursor(isLink ? platform().arrowCursor() : link.handCursor());
    t::mouseMove(w(), centreOf(w(), ids::kProductLink));
    const Cursor& expected = isLink ? link.handCursor() : platform().arrowCursor();
    EXPECT_EQ(platform().currentCursor(), expected);
    EXPECT_TRUE(t::showsCursor(w(), centreOf(w(), ids::kProductLink), expected));

    // The count runs on through the whole test, so only its change matters. Neither opening a link
    // nor clicking a plain text may beep.
    int beeps = platform().beepCount();
    shell.opened.clear();
    t::mouseClick(w(), centreOf(w(), ids::kProductLink));
    EXPECT_EQ(shell.opened,
              isLink ? std::vector<std::string>{c.address} : std::vector<std::string>{});
    EXPECT_EQ(platform().beepCount(), beeps);
  }
  EXPECT_EQ(w().productLink().handCursor().hotSpot(), (Point{5, 1}));
}

TEST_F(LinksTest, TheAuthorPageLinkShowsTheIdAndOpensThePage) {
  ShellRecorder shell;
  struct Case {
    uint32_t product;
    const char* shown;
    int32_t id;
  };
  for (const Case& c : {Case{0, "1234", 1234}, Case{3, "987", 987}}) {
    SCOPED_TRACE(c.shown);
    clickValue(ids::kProductListBox, c.product);
    ASSERT_EQ(text(ids::kAuthorPageLink), c.shown);
    shell.opened.clear();
    t::mouseClick(w(), centreOf(w(), ids::kAuthorPageLink));
    // There is no clearing between the two clicks, so the list must hold the page's address first
    // and the author's own address second. This shows that each link opens its own target.
    t::mouseClick(w(), centreOf(w(), ids::kAuthorLink));
    EXPECT_EQ(shell.opened, (std::vector<std::string>{settings::authorPageAddress(c.id),
                                                      w().authorLink().address()}));
  }
}

// Addresses come from the datafile: only web and mail addresses reach the desktop, whatever the
// case of their scheme; everything else beeps exactly as a failed launch does.
TEST_F(LinksTest, OnlyWebAndMailAddressesAreOpenedEverythingElseBeeps) {
  struct Case {
    const char* website;
    bool opened;
  };
  // The scheme alone does not decide. The address with a line break begins as a good web address
  // does and is still refused, and "http:/etc/passwd" has the scheme but a single slash, so it
  // names no host.
  const Case cases[] = {
      {"http://www.example.com/", true},
      {"HTTPS://WWW.EXAMPLE.COM/~x/", true},
      {"Ftp://ftp.example.com/tool.zip", true},
      {"MailTo:someone@example.com", true},
      {"www.example.com", false},  // no scheme: a local file name
      {"calc.exe", false},
      {"/usr/bin/xterm", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"sh -c 'xterm'", false},
      {"http://www.example.com/\r\nfile:///etc/passwd", false},
      {"http:/etc/passwd", false},
  };
  // The products get an empty url, as only the author's link is clicked here.
  std::vector<std::pair<std::string, std::string>> sites;
  for (const Case& c : cases) sites.emplace_back(c.website, "");
  open(oneAuthorPerSite(sites));
  ShellRecorder shell;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].website);
    w().showProduct(static_cast<int16_t>(i));
    ASSERT_EQ(w().authorLink().address(), cases[i].website);
    shell.opened.clear();
    int beeps = platform().beepCount();
    t::mouseClick(w(), centreOf(w(), ids::kAuthorLink));
    EXPECT_EQ(shell.opened, cases[i].opened ? std::vector<std::string>{cases[i].website}
                                            : std::vector<std::string>{});
    // A refused address adds exactly one beep and leaves the list empty, as "calc.exe" does; an
    // opened one adds none.
    EXPECT_EQ(platform().beepCount(), beeps + (cases[i].opened ? 0 : 1));
    EXPECT_EQ(text(ids::kAuthorLink), "Author " + std::to_string(i));
  }
}

TEST_F(LinksTest, ARelativeHomepageOfAnAuthorWithoutAWebsiteBeepsAndOpensNothing) {
  ShellRecorder shell;
  // This author has no website to put before the url, so the link holds "notes.html" as it stands.
  // That has no scheme, and the click is refused.
  clickValue(ids::kProductListBox, 4);  // "notes.html"
  ASSERT_EQ(w().productLink().address(), "notes.html");
  int beeps = platform().beepCount();
  t::mouseClick(w(), centreOf(w(), ids::kProductLink));
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ(platform().beepCount(), beeps + 1);
}

// A relative url goes after the author's website exactly as it stands; the joined address opens
// only on the website's own scheme and host, and any other is refused as an unsafe scheme is.
TEST_F(LinksTest, ARelativeHomepageOpensOnlyOnItsAuthorsHost) {
  struct Case {
    const char* website;
    const char* url;
    const char* joined;
    bool opened;
  };
  const Case cases[] = {
      {"http://www.example.com/", "page.html", "http://www.example.com/page.html", true},
      {"http://www.example.com", "/page.html", "http://www.example.com/page.html", true},
      {"https://a.example.com/~ann/", "www.b.example/x",
       "https://a.example.com/~ann/www.b.example/x", true},
      {"http://www.example.com", "page.html", "http://www.example.compage.html", false},
      {"http://www.example.com", ".evil.example/x", "http://www.example.com.evil.example/x", false},
      {"http://www.example.com", "@evil.example/", "http://www.example.com@evil.example/", false},
      {"www.example.com/", "page.html", "www.example.com/page.html", false},
  };
  std::vector<std::pair<std::string, std::string>> sites;
  for (const Case& c : cases) sites.emplace_back(c.website, c.url);
  open(oneAuthorPerSite(sites));
  ShellRecorder shell;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].website) + " + " + cases[i].url);
    w().showProduct(static_cast<int16_t>(i));
    ASSERT_EQ(w().productLink().address(), cases[i].joined);
    // A refused address still looks like a link, as the refusal comes only with the click.
    EXPECT_TRUE(showsColor(w(), ids::kProductLink, LinkStatic::kLinkColor));
    shell.opened.clear();
    int beeps = platform().beepCount();
    t::mouseClick(w(), centreOf(w(), ids::kProductLink));
    EXPECT_EQ(shell.opened, cases[i].opened ? std::vector<std::string>{cases[i].joined}
                                            : std::vector<std::string>{});
    EXPECT_EQ(platform().beepCount(), beeps + (cases[i].opened ? 0 : 1));
    // The three cases that open come first, so no refused click has left a message before they are
    // checked for having none.
    std::string message = t::messageText(w());
    if (cases[i].opened) {
      EXPECT_EQ(message, "");
    } else {
      // Searching backwards from position 0 can only match at the very start, so the result is 0
      // exactly when the message begins with this line.
      EXPECT_EQ(message.rfind("Could not open " + std::string(cases[i].joined) + "\r\n", 0), 0u)
          << message;
      EXPECT_NE(message.find("relative"), std::string::npos) << message;
    }
  }
}

TEST_F(LinksTest, AFailedLaunchBeepsAndLeavesTheLinkAsItWas) {
  ShellRecorder shell;
  // The recorder still notes the address but reports that the launch failed. The test can thus
  // tell a failed launch from an address refused beforehand, which would leave the list empty.
  shell.opens = false;
  clickValue(ids::kProductListBox, 0);
  int beeps = platform().beepCount();
  t::mouseClick(w(), centreOf(w(), ids::kProductLink));
  EXPECT_EQ(shell.opened, std::vector<std::string>{"http://www.smithsoft.com/editor.html"});
  EXPECT_EQ(platform().beepCount(), beeps + 1);
  EXPECT_EQ(w().productLink().address(), "http://www.smithsoft.com/editor.html");
  EXPECT_EQ(text(ids::kProductLink), "Smith Editor");
  EXPECT_TRUE(showsColor(w(), ids::kProductLink, LinkStatic::kLinkColor));
}

TEST_F(LinksTest, TheHandShowsOverTheLogoAndTheLinksAndTheArrowElsewhere) {
  clickValue(ids::kProductListBox, 0);
  const Cursor& hand = w().logoButton().handCursor();
  // With an empty cursor the comparisons below would prove nothing.
  ASSERT_FALSE(hand.isNull());
  EXPECT_TRUE(t::showsCursor(w(), centreOf(w(), ids::kLogo), hand));

  t::mouseMove(w(), centreOf(w(), ids::kAuthorLink));
  EXPECT_EQ(platform().currentCursor(), w().authorLink().handCursor());
  // Off the link, over the dialog's surface, a frame and the labels: the arrow again.
  Rect labels = t::controlRect(w(), ids::kAuthorLabels);
  for (Point p : {Point{3, 3}, Point{labels.left + 2, labels.top + 2}}) {
    // The hand is set anew for each point, so the arrow must come from the move to that point and
    // not from the one before.
    platform().setCursor(w().authorLink().handCursor());
    t::mouseMove(w(), p);
    EXPECT_EQ(platform().currentCursor(), platform().arrowCursor());
    EXPECT_TRUE(t::showsCursor(w(), p, platform().arrowCursor()));
  }
  // The lists and buttons keep the arrow of their own.
  EXPECT_TRUE(t::showsCursor(w(), centreOf(w(), ids::kProductListBox), platform().arrowCursor()));
}

// A dialog of two links that overlap, routed as the browser's dialogs route theirs.
class OverlapDialog : public Dialog {
 public:
  // Must agree with the number in the template text that the test adds, as 11 and 12 below must
  // agree with its control lines.
  static constexpr uint16_t kTemplate = 900;
  explicit OverlapDialog(Platform& p) : Dialog(p, kTemplate) {}
  // The body of this destructor runs before the members are destroyed, so the window goes while
  // both links still exist.
  ~OverlapDialog() override { destroy(); }

  LinkStatic first{*this, 11};
  LinkStatic second{*this, 12};

 protected:
  void onMouseMove(Point p) override {
    // The order of this list is the order of precedence where the links overlap. Moves and clicks
    // must use the same one, or the hand could show for one link and the click open the other.
    routeMouseToLinks(*this, {&first, &second}, MouseMessage::mouseMove, p);
  }
  void onLeftButtonDown(Point p) override {
    routeMouseToLinks(*this, {&first, &second}, MouseMessage::leftButtonDown, p);
  }
};

TEST(LinkRoutingTest, WhereLinksOverlapTheFirstInOrderWithAnAddressTakesTheMouse) {
  // The template stays registered for the life of the process, so a repeated run of the test must
  // not add it again.
  static bool added = false;
  if (!added) {
    // Control 11 reaches from 10 to 110 across and control 12 from 60 to 160, so they share the
    // stretch from 60 to 110.
    addTemplate(OverlapDialog::kTemplate,
                "DIALOG 900\nSIZE 200 40\nSTYLE WS_POPUP WS_CAPTION\nCAPTION \"Links\"\n"
                "FONT 8 \"MS Sans Serif\"\n"
                "CONTROL 11 STATIC SS_LEFTNOWORDWRAP SS_NOPREFIX 10 10 100 10 \"\"\n"
                "CONTROL 12 STATIC SS_LEFTNOWORDWRAP SS_NOPREFIX 60 10 100 10 \"\"\n");
    added = true;
  }
  struct Case {
    const char* first;
    const char* second;
    int taker;  // 1 or 2: the link that takes the mouse where the two overlap; 0: none
  };
  // All four combinations of having an address or not. In the second, the first link lies under
  // the mouse too but has no address, so it lets the second take it.
  const Case cases[] = {
      {"http://first.example.com/", "http://second.example.com/", 1},
      {"", "http://second.example.com/", 2},
      {"http://first.example.com/", "", 1},
      {"", "", 0},
  };
  OverlapDialog d(platform());
  ASSERT_TRUE(d.create());
  Rect a = t::controlRect(d, 11);
  Rect b = t::controlRect(d, 12);
  ASSERT_LT(b.left, a.right);
  // The middle of the shared stretch; in the template's units, (60 + 110) / 2 = 85 across.
  Point overlap{(b.left + a.right) / 2, (a.top + a.bottom) / 2};
  ShellRecorder shell;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " | " + c.second);
    d.first.setLink("first", c.first);
    d.second.setLink("second", c.second);
    const LinkStatic* taker = c.taker == 1 ? &d.first : c.taker == 2 ? &d.second : nullptr;
    shell.opened.clear();
    // Takes away the hand that the case before may have left, which would otherwise pass for this
    // one's.
    platform().setCursor(platform().arrowCursor());
    t::mouseMove(d, overlap);
    EXPECT_EQ(platform().currentCursor(),
              taker != nullptr ? taker->handCursor() : platform().arrowCursor());
    t::mouseClick(d, overlap);
    // One address at most: a click on both links must not open both.
    EXPECT_EQ(shell.opened, taker != nullptr ? std::vector<std::string>{taker->address()}
                                             : std::vector<std::string>{});
  }
  // Outside the overlap each link is alone.
  d.first.setLink("first", "http://first.example.com/");
  // The last case above left both links without an address, so both are set again.
  d.second.setLink("second", "http://second.example.com/");
  shell.opened.clear();
  // Two pixels in from the outer ends, where only one of the links lies under the mouse.
  t::mouseClick(d, Point{a.left + 2, overlap.y});
  t::mouseClick(d, Point{b.right - 2, overlap.y});
  EXPECT_EQ(shell.opened,
            (std::vector<std::string>{"http://first.example.com/", "http://second.example.com/"}));
}

}  // namespace
}  // namespace vek::test
