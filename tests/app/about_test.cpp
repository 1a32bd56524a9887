/*
 * Checks the About box by driving it through a modal hook, which runs while the box is open inside
 * the call that opened it. The hook notes what it sees in the test's local variables and ends the
 * box; then the opening call returns and the test compares the notes. Each test clears the hook
 * once its boxes are done, because the hook refers to those locals.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/about_dialog.h"
#include "app/link_static.h"
#include "app/settings.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

namespace about = about_ids;

using AboutTest = WindowTest;

// What the About box showed while it ran.
struct Seen {
  int dialogs = 0;
  std::string caption;
  std::vector<std::string> texts;
  std::vector<std::string> addresses;
  bool blue = false;
  // Starts true and is and-ed for each link, so one link with another cursor leaves it false.
  bool handOverLinks = true;
  bool arrowElsewhere = false;
  std::vector<std::string> clipped;
  std::string credits;
};

TEST_F(AboutTest, TheLogoOpensTheAboutBoxWhoseLinksOpenTheSiteAndTheMailProgram) {
  ShellRecorder shell;
  Seen seen;
  t::setModalHook([&](Dialog& d) {
    ++seen.dialogs;
    seen.caption = d.text();
    auto& about = dynamic_cast<AboutDialog&>(d);
    for (int id : {about::kHomePageLink, about::kContactLink, about::kOfflinePageLink}) {
      std::string shown = Control(d, id).text();
      seen.texts.push_back(shown);
      seen.blue = showsColor(d, id, LinkStatic::kLinkColor);
      for (const std::string& line : clippedLines(d, id, w().linkFont(), shown)) {
        seen.clipped.push_back(line);
      }
    }
    for (const LinkStatic* link :
         {&about.homePageLink(), &about.contactLink(), &about.offlinePageLink()}) {
      seen.addresses.push_back(link->address());
      // The cursor read next depends on where the mouse is, so the move comes first.
      t::mouseMove(d, centreOf(d, link->id()));
      seen.handOverLinks &= platform().currentCursor() == link->handCursor();
      t::mouseClick(d, centreOf(d, link->id()));
    }
    seen.credits = Control(d, about::kCredits).text();
    t::mouseMove(d, Point{3, 3});
    seen.arrowElsewhere = platform().currentCursor() == platform().arrowCursor();
    std::filesystem::path out =
        std::filesystem::path(VEK_BINARY_DIR) / "screenshots" / "about_box.png";
    std::filesystem::create_directories(out.parent_path());
    EXPECT_TRUE(t::saveScreenshot(d, out.string())) << out;
    // Ends the modal loop, so that the click that opened the box can return.
    t::pressKey(d, t::Key::escape);
  });
  t::click(w(), ids::kLogo);
  t::setModalHook(nullptr);

  // Shows that the hook ran exactly once; without a run, the flag that starts true would pass
  // unearned.
  EXPECT_EQ(seen.dialogs, 1);
  EXPECT_EQ(seen.caption, "About...");
  // The directory's credits ("Compiled by the editors of the VEK directory" unless it sets its
  // own).
  EXPECT_EQ(seen.credits, platform().loadString(AboutDialog::kCreditsString));
  const std::string home = settings::homePageAddress();
  const std::string email(settings::contactEmail());
  const std::string offline = settings::offlinePageAddress();
  EXPECT_EQ(home, std::string(settings::directorySite()) + "/vek/");
  EXPECT_EQ(offline, std::string(settings::directorySite()) + "/vek/offline.html");
  EXPECT_EQ(seen.texts, (std::vector<std::string>{home, email, offline}));
  // The mail link shows the bare address but opens it with "mailto:" in front, so texts and
  // addresses differ in the middle entry.
  EXPECT_EQ(seen.addresses, (std::vector<std::string>{home, "mailto:" + email, offline}));
  EXPECT_TRUE(seen.blue);
  EXPECT_EQ(seen.clipped, std::vector<std::string>{});
  EXPECT_TRUE(seen.handOverLinks);
  EXPECT_TRUE(seen.arrowElsewhere);
  // Each link was clicked right after its address was noted, so both lists have the same order.
  EXPECT_EQ(shell.opened, seen.addresses);
  // Closed, the box gives the focus back to the prefix box; the window stays as it was.
  EXPECT_TRUE(Control(w(), ids::kPrefixBox).hasFocus());
  EXPECT_TRUE(w().isCreated());
  EXPECT_EQ(w().currentProduct(), -1);
}

TEST_F(AboutTest, OkEnterAndEscapeCloseTheAboutBox) {
  struct Case {
    const char* how;
    void (*close)(Dialog&);
  };
  const Case cases[] = {
      {"OK", [](Dialog& d) { t::click(d, kIdOk); }},
      {"Enter", [](Dialog& d) { t::pressKey(d, t::Key::enter); }},
      {"Escape", [](Dialog& d) { t::pressKey(d, t::Key::escape); }},
  };
  // Typed once before the three rounds; each round then checks that closing the box left the text
  // in place.
  typePrefix("SM");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    int dialogs = 0;
    bool okHasFocus = false;
    bool pictureShown = false;
    bool closed = false;
    t::setModalHook([&](Dialog& d) {
      ++dialogs;
      okHasFocus = Control(d, kIdOk).hasFocus();
      // The logo: a picture, not a plain face.
      std::vector<Color> pixels = t::grabPixels(d, t::controlRect(d, about::kLogo));
      Color face = platform().sysColor(SysColor::buttonFace);
      for (Color p : pixels) pictureShown |= p != face;
      c.close(d);
      // Lets a close that is still queued take effect before visibility is read.
      t::processEvents();
      closed = !t::isVisible(d, kIdOk);
      if (!closed) d.endDialog(0);  // so that the test goes on
    });
    w().showAbout();
    t::setModalHook(nullptr);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(okHasFocus);
    EXPECT_TRUE(pictureShown);
    EXPECT_TRUE(Control(w(), ids::kPrefixBox).hasFocus());
    EXPECT_EQ(text(ids::kPrefixBox), "SM");
  }
}

// The About box from the keyboard: F1 anywhere, or Enter or Space on the logo, which Tab reaches
// after the window's other controls.
TEST_F(AboutTest, TheKeyboardOpensTheAboutBox) {
  // Gives the last check a selection to lose: product 0 must still be current after three boxes.
  clickValue(ids::kProductListBox, 0);
  int dialogs = 0;
  t::setModalHook([&](Dialog& d) {
    ++dialogs;
    EXPECT_EQ(d.templateId(), AboutDialog::kTemplateId);
    d.endDialog(kIdOk);
  });
  Control(w(), ids::kPrefixBox).setFocus();
  t::pressShortcut(w(), MainWindow::kAboutKey);
  EXPECT_EQ(dialogs, 1);
  std::vector<int> order;
  // At most 20 Tabs, so that an unreachable logo fails the test instead of looping forever. The
  // list records the focused control after each Tab and goes into the failure message.
  for (int i = 0; i < 20 && t::focusedControl(w()) != ids::kLogo; ++i) {
    t::pressKey(w(), t::Key::tab);
    order.push_back(t::focusedControl(w()));
  }
  ASSERT_EQ(t::focusedControl(w()), ids::kLogo) << ::testing::PrintToString(order);
  EXPECT_EQ(std::count(order.begin(), order.end(), ids::kProductLink), 1);  // before the logo
  t::pressKey(w(), t::Key::enter);
  EXPECT_EQ(dialogs, 2);
  // The key goes to the focused control, so the logo gets the focus again before Space.
  Control(w(), ids::kLogo).setFocus();
  t::pressKey(w(), t::Key::space);
  EXPECT_EQ(dialogs, 3);
  t::setModalHook(nullptr);
  EXPECT_EQ(w().currentProduct(), 0);  // Enter on the logo did not reset the window
}

}  // namespace
}  // namespace vek::test
