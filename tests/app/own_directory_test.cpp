// The browser built around a directory of its own (tests/app/tiny_directory: three authors, three
// products, texts of its own in strings.txt), embedded the way the build embeds the one that
// VEK_DIRECTORY names: the window shows that directory's edition, counts, lists, report title and
// credits, whatever directory the program itself ships.
#include <gtest/gtest.h>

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
#include "tests/app/embedded_browser.h"

namespace vek {
void registerTinyDirectoryResources(MemoryResources& table);
}  // namespace vek

namespace vek::test {

namespace {

namespace t = vek::test;
namespace ids = main_ids;

TEST(OwnDirectory, TheBrowserShowsTheDirectoryItWasBuiltWith) {
  const BrowserSeen seen = runEmbeddedBrowser(
      [](Dialog& d) {
        t::clickItem(d, ids::kProductListBox, 1);
        t::processEvents();
        std::filesystem::path out =
            std::filesystem::path(VEK_BINARY_DIR) / "screenshots" / "own_directory.png";
        std::filesystem::create_directories(out.parent_path());
        EXPECT_TRUE(t::saveScreenshot(d, out.string())) << out;
      },
      1);

  EXPECT_EQ(seen.title, "The Off-line VEK  -  \xC9t\xE9 2026  -  3 products, 3 authors");
  EXPECT_EQ(seen.products,
            (std::vector<std::string>{"Cruz Paint", "\xC5gren Calc", "\xC5gren Write"}));
  EXPECT_EQ(seen.authors, (std::vector<std::string>{"Agn\xE8s \xC5gren", "Bo Berg", "Cleo Cruz"}));
  EXPECT_EQ(seen.companies, (std::vector<std::string>{"Cruz & Co", "\xC5gren Data"}));
  // The directory's texts are plain text wherever they show.
  EXPECT_EQ(seen.reportTitle, "Tiny <b>details</b> [*]");
  EXPECT_EQ(seen.shownReportTitle, seen.reportTitle);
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
  EXPECT_EQ(seen.clipboard, seen.report);
  EXPECT_EQ(seen.credits, "By the <b>tiny</b> editors &amp; <img src=x>");
  EXPECT_EQ(seen.shownCredits, seen.credits);
}

}  // namespace
}  // namespace vek::test

int main(int argc, char** argv) {
  return vek::test::runEmbeddedBrowserTests(argc, argv, vek::registerTinyDirectoryResources);
}
