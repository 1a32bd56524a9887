// The browser built around a directory of its own (tests/app/tiny_directory: three authors, three
// products, texts of its own in strings.txt), embedded the way the build embeds the one that
// VEK_DIRECTORY names: the window shows that directory's edition, counts, lists, report title and
// credits, whatever directory the program itself ships.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/about_dialog.h"
#include "app/browser_app.h"
#include "app/details_dialog.h"
#include "app/main_window.h"
#include "engine/io/resource_provider.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace vek {
void registerTinyDirectoryResources(MemoryResources& table);
}  // namespace vek

namespace vek::test {

namespace {

namespace t = vek::test;
namespace ids = main_ids;

// Made in main before the tests run and released there after them; the test hands it to the app.
std::unique_ptr<Platform> gPlatform;

std::vector<std::string> itemTexts(Dialog& d, int listId) {
  std::vector<std::string> out;
  for (int i = 0; i < t::accessibleItemCount(d, listId); ++i) {
    out.push_back(t::accessibleItemName(d, listId, i));
  }
  return out;
}

// What the hook reads while the dialogs are open, kept so that it can be checked after they have
// closed.
struct Seen {
  std::string title;
  std::vector<std::string> products, authors, companies;
  std::string reportTitle, shownReportTitle, report, credits, shownCredits;
};

// The one hook serves three dialogs. For the main window it reads the lists, then opens the report
// by a double click and the credits by the logo; each of these comes back into the hook, which
// records its texts and closes it before the main window's steps go on.
TEST(OwnDirectory, TheBrowserShowsTheDirectoryItWasBuiltWith) {
  Seen seen;
  t::setModalHook([&](Dialog& d) {
    if (auto* report = dynamic_cast<DetailsDialog*>(&d)) {
      seen.reportTitle = d.text();
      seen.shownReportTitle = t::shownTitle(d);
      seen.report = report->reportText();
      // Escape ends the report, so that the double click that opened it can return.
      t::pressKey(d, t::Key::escape);
      return;
    }
    if (dynamic_cast<AboutDialog*>(&d) != nullptr) {
      seen.credits = Control(d, about_ids::kCredits).text();
      seen.shownCredits = t::shownText(d, about_ids::kCredits);
      t::pressKey(d, t::Key::escape);
      return;
    }
    seen.title = d.text();
    seen.products = itemTexts(d, ids::kProductListBox);
    seen.authors = itemTexts(d, ids::kAuthorListBox);
    // Companies show in the same list box as authors, so the texts are read again after the
    // switch.
    t::click(d, ids::kByCompany);
    seen.companies = itemTexts(d, ids::kAuthorListBox);
    t::click(d, ids::kByAuthor);
    // Item 1 is "\xC5gren Calc", so the report expected below is that of its author, with both of
    // her products.
    t::clickItem(d, ids::kProductListBox, 1);
    t::processEvents();
    std::filesystem::path out =
        std::filesystem::path(VEK_BINARY_DIR) / "screenshots" / "own_directory.png";
    std::filesystem::create_directories(out.parent_path());
    EXPECT_TRUE(t::saveScreenshot(d, out.string())) << out;
    t::doubleClickItem(d, ids::kProductListBox, 1);
    t::click(d, ids::kLogo);
    t::requestClose(d);
  });
  BrowserApp app;
  EXPECT_FALSE(app.initInstance(*gPlatform));
  // The hook holds a reference to the local seen, so it is removed before the test ends.
  t::setModalHook(nullptr);

  EXPECT_EQ(seen.title, "The Off-line VEK  -  \xC9t\xE9 2026  -  3 products, 3 authors");
  EXPECT_EQ(seen.products,
            (std::vector<std::string>{"Cruz Paint", "\xC5gren Calc", "\xC5gren Write"}));
  EXPECT_EQ(seen.authors, (std::vector<std::string>{"Agn\xE8s \xC5gren", "Bo Berg", "Cleo Cruz"}));
  EXPECT_EQ(seen.companies, (std::vector<std::string>{"Cruz & Co", "\xC5gren Data"}));
  // The directory's texts are plain text wherever they show.
  EXPECT_EQ(seen.reportTitle, "Tiny <b>details</b> [*]");
  // Qt reads "[*]" in a window title as the place of its modified mark and hides it, so a title
  // passed on unescaped would differ here.
  EXPECT_EQ(seen.shownReportTitle, seen.reportTitle);
  // Only the part from "Author:" on is compared. Were that label absent, substr would throw and
  // the test fail.
  EXPECT_EQ(seen.report.substr(seen.report.find("Author:")),
            "Author:   Agn\xE8s \xC5gren\r\n"
            "Company:  \xC5gren Data\r\n"
            "Website:  http://agren.example.se/\r\n"
            "Address:  Storgatan 1\r\n"
            "City/Zip: 111 22 Stockholm\r\n"
            "Country:  Sweden\r\n"
            "\r\nProducts:\r\n"
            "\r\n #3101: \xC5gren Calc\r\n"
            "    Desc: A calculator\r\n"
            "    Keys: calc\r\n"
            "    Home: http://agren.example.se/calc.html\r\n"
            "    Syst: Win\r\n"
            "\r\n #3102: \xC5gren Write\r\n"
            "    Desc: A word processor\r\n"
            "    Keys: text\r\n"
            "    Home: http://write.example.se/\r\n"
            "    Syst: DOS Win\r\n");
  EXPECT_EQ(seen.credits, "By the <b>tiny</b> editors &amp; <img src=x>");
  EXPECT_EQ(seen.shownCredits, seen.credits);
}

}  // namespace
}  // namespace vek::test

// A main of its own, because the platform needs argc and argv and must exist before any test. The
// last argument 0 of setenv leaves a QT_QPA_PLATFORM already set in force.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The tests never need a display, also when run by hand or listed by the test discovery.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static vek::MemoryResources resources;
  vek::registerTinyDirectoryResources(resources);
  vek::test::gPlatform = std::make_unique<vek::Platform>(argc, argv, resources);
  int result = RUN_ALL_TESTS();
  // Released here because the static resources, constructed later than gPlatform, would be
  // destroyed before it at exit.
  vek::test::gPlatform.reset();
  return result;
}
