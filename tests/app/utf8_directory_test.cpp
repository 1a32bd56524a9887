// The browser built around a UTF-8 directory (tests/app/utf8_directory: authors and products in
// Latin, Greek, Cyrillic, Hebrew, Arabic, Chinese and Japanese, texts of its own in strings.txt,
// "charset = utf-8" in settings.txt), embedded as the build embeds the one that VEK_DIRECTORY
// names: the window shows and copies its texts as written, orders its companies by the root
// collation, and opens its addresses as IRIs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/about_dialog.h"
#include "app/browser_app.h"
#include "app/details_dialog.h"
#include "app/directory.h"
#include "app/main_window.h"
#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/io/resource_provider.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "tests/app/embedded_browser.h"
#include "tests/app/packed_indexes.h"

namespace vek {
void registerUtf8DirectoryResources(MemoryResources& table);
}  // namespace vek

namespace vek::test {

namespace {

namespace t = vek::test;
namespace ids = main_ids;

TEST(Utf8Directory, TheBrowserShowsCopiesAndOpensItsTexts) {
  std::vector<std::string> opened;
  gPlatform->setShellHandler([&](const std::string& address) {
    opened.push_back(address);
    return true;
  });
  std::string authorPane, authorPaneShown;
  const BrowserSeen seen = runEmbeddedBrowser(
      [&](Dialog& d) {
        for (int product : {0, 4}) {
          t::clickItem(d, ids::kProductListBox, product);
          t::processEvents();
          t::click(d, ids::kProductLink);
        }
        t::clickItem(d, ids::kAuthorListBox, 2);
        t::processEvents();
        t::click(d, ids::kAuthorLink);
        t::clickItem(d, ids::kProductListBox, 0);
        t::processEvents();
        authorPane = Control(d, ids::kAuthorValues).text();
        authorPaneShown = t::shownText(d, ids::kAuthorValues);
      },
      0);
  gPlatform->setShellHandler(nullptr);

  EXPECT_EQ(seen.title, "The Off-line VEK  -  Été 2026 · 夏  -  5 products, 7 authors");
  EXPECT_EQ(seen.products, (std::vector<std::string>{"Weblate", "Εργαλείο", "Редактор",
                                                     "山田エディタ", "李的工具"}));
  EXPECT_EQ(seen.authors,
            (std::vector<std::string>{"Andrew Lee (李健秋)", "Michal Čihař", "Ζωή Παπαδοπούλου",
                                      "Євгеній Мещеряков", "יעל כהן", "محمد علي", "山田 太郎"}));
  // By the root collation: Č among the C, then the scripts in their order; "(בלי)" begins below
  // "0" and is left out, as an empty company is.
  EXPECT_EQ(seen.companies,
            (std::vector<std::string>{"Čihař Software", "Ελληνικά Εργαλεία", "Мещеряков и сыновья",
                                      "شركة البرمجيات", "山田ソフト"}));
  // The addresses beyond ASCII go to the desktop as URIs.
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "https://weblate.example.org/caf%C3%A9?q=%C3%BC",
                        "https://lee.example.com/%E5%B7%A5%E5%85%B7/",
                        "https://xn--jxap1d.example.gr/",
                    }));
  EXPECT_NE(authorPane.find("Čihař Software\r\n"), std::string::npos) << authorPane;
  EXPECT_NE(authorPane.find("110 00 Praha\r\nČesko"), std::string::npos) << authorPane;
  // As the pane draws it, a character of several bytes counts as one (the second bytes of Ł and Ō
  // are those that Windows-1252 leaves undefined).
  EXPECT_NE(authorPaneShown.find("c/o Łukasz Ōno\r\n"), std::string::npos) << authorPaneShown;
  EXPECT_NE(authorPaneShown.find("Čihař Software\r\n"), std::string::npos) << authorPaneShown;
  EXPECT_NE(authorPaneShown.find("110 00 Praha\r\nČesko"), std::string::npos) << authorPaneShown;
  EXPECT_EQ(seen.reportTitle, "Détails · 詳細");
  EXPECT_EQ(seen.report.substr(seen.report.find("Author:")),
            "Author:   Michal Čihař\r\n"
            "Company:  Čihař Software\r\n"
            "Website:  https://weblate.example.org/\r\n"
            "Address:  Nábřeží 1\r\n"
            "Address2: c/o Łukasz Ōno\r\n"
            "City/Zip: 110 00 Praha\r\n"
            "Country:  Česko\r\n"
            "\r\nProducts:\r\n"
            "\r\n #201: Weblate\r\n"
            "    Desc: Übersetzen im Web\r\n"
            "    Keys: translation,i18n\r\n"
            "    Home: https://weblate.example.org/café?q=ü\r\n"
            "    Syst: Unix\r\n");
  EXPECT_EQ(seen.clipboard, seen.report);
  EXPECT_EQ(seen.credits, "Собрано редакцией");
}

// What typing finds, folded by Unicode's rules: a name without its marks, one character of a
// Chinese name, a start of a Cyrillic one, any case of Greek, words in any order.
TEST(Utf8Directory, TypedTextsFindTheirAuthorsAndProductsInEveryScript) {
  struct Case {
    const char* typed;
    std::vector<std::string> products, authors;
  };
  const Case cases[] = {
      {"cihar", {}, {"Michal Čihař"}},        {"李", {"李的工具"}, {"Andrew Lee (李健秋)"}},
      {"健秋", {}, {"Andrew Lee (李健秋)"}},  {"lee", {}, {"Andrew Lee (李健秋)"}},
      {"мещ", {}, {"Євгеній Мещеряков"}},     {"ΖΩΗ", {}, {"Ζωή Παπαδοπούλου"}},
      {"αθηνα ζω", {}, {"Ζωή Παπαδοπούλου"}}, {"ソフト", {}, {"山田 太郎"}},
      {"übersetzen", {"Weblate"}, {}},        {"ubersetzen web", {"Weblate"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> products, authors;
    std::string counts;
    t::setModalHook([&](Dialog& d) {
      t::typeText(d, ids::kPrefixBox, c.typed);
      t::processEvents();
      products = itemTexts(d, ids::kProductListBox);
      authors = itemTexts(d, ids::kAuthorListBox);
      counts = Control(d, ids::kProductCount).text() + ", " + Control(d, ids::kAuthorCount).text();
      t::requestClose(d);
    });
    BrowserApp app;
    EXPECT_FALSE(app.initInstance(*gPlatform));
    t::setModalHook(nullptr);
    EXPECT_EQ(products, c.products);
    EXPECT_EQ(authors, c.authors);
    EXPECT_EQ(counts, std::to_string(c.products.size()) + " of 5, " +
                          std::to_string(c.authors.size()) + " of 7");
  }
}

// The indexes packed beside its chunks are folded by Unicode's rules and taken as they stand.
TEST(Utf8Directory, TheIndexesOfItsListsArePackedBesideItsChunks) {
  expectPackedIndexesOfTheChunks(gPlatform->resources());
}

// A Windows-1252 datafile named on the command line of a UTF-8 build: the window shows its texts
// in Windows-1252, and the build's own UTF-8 strings converted to it.
TEST(Utf8Directory, AWindows1252DirectoryShowsTheStringsOfAUtf8Build) {
  View authors, products;
  IntProperty id("id"), seq("seq");
  StringProperty author("author"), product("product");
  OwnedRow a;
  a[id].setInt(1);
  a[author].setString("Jos\xE9");
  authors.add(a);
  OwnedRow p;
  p[id].setInt(1);
  p[seq].setInt(1);
  p[product].setString("Caf\xE9");
  products.add(p);
  std::string reportTitle;
  std::vector<std::string> shown;
  t::setModalHook([&](Dialog& d) {
    if (dynamic_cast<DetailsDialog*>(&d) != nullptr) {
      reportTitle = d.text();
      t::pressKey(d, t::Key::escape);
      return;
    }
    shown = itemTexts(d, ids::kProductListBox);
    t::doubleClickItem(d, ids::kProductListBox, 0);
    t::requestClose(d);
  });
  BrowserApp app;
  EXPECT_FALSE(app.initInstance(*gPlatform, std::make_unique<MemoryDirectory>(authors, products)));
  t::setModalHook(nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"Caf\xE9"});
  EXPECT_EQ(reportTitle, "D\xE9tails \xB7 ??");
}

}  // namespace
}  // namespace vek::test

int main(int argc, char** argv) {
  return vek::test::runEmbeddedBrowserTests(argc, argv, vek::registerUtf8DirectoryResources);
}
