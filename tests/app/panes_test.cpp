#include <string>
#include <vector>

#include "app/details_dialog.h"
#include "app/settings.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

using PanesTest = WindowTest;

TEST_F(PanesTest, ProductPaneShowsTheHomepageAndFourLabelledLines) {
  struct Case {
    uint32_t product;
    const char* homepage;
    const char* values;
  };
  const Case cases[] = {
      // Relative to a website that ends in a slash: the file on the site.
      {0, "http://www.smithsoft.com/editor.html",
       "http://www.smithsoft.com/editor.html\r\nA text editor for DOS\r\neditor text\r\n"
       "http://www.smithsoft.com/ed.gif\r\n"},
      // Relative to a website without the slash: the two run together, as stored.
      {1, "http://archer.example.comquest.html",
       "http://archer.example.comquest.html\r\nAn adventure game\r\ngame adventure\r\n\r\n"},
      // A colon anywhere: used unchanged.
      {2, "ftp://ftp.smithsoft.com/calc.zip",
       "ftp://ftp.smithsoft.com/calc.zip\r\nSpreadsheet\r\ncalc\r\n\r\n"},
      // No url: no homepage, and the empty line keeps the values level with their labels.
      {3, "", "\r\nPainting program\r\n(paint) graphics\r\n\r\n"},
      // Relative, and the author has no website.
      {4, "notes.html", "notes.html\r\nNotes on the web\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    clickValue(ids::kProductListBox, c.product);
    EXPECT_EQ(w().productLink().address(), c.homepage);
    EXPECT_EQ(text(ids::kProductValues), c.values);
    EXPECT_EQ(text(ids::kProductLabels), "Homepage:\r\nDescription:\r\nKeywords:\r\nIcon GIF:");
  }
  EXPECT_EQ(text(ids::kProductLink), "Osmith Notes");
}

TEST_F(PanesTest, AuthorPaneKeepsFourAddressLinesAndLinksToTheAuthorPage) {
  struct Case {
    uint32_t product;
    const char* name;
    const char* website;
    const char* values;
    const char* pageText;
    int32_t id;
  };
  const Case cases[] = {
      // address_2 is empty: the city moves up, an empty line closes the block.
      {0, "John Smith", "http://www.smithsoft.com/",
       "Smith Software\r\nhttp://www.smithsoft.com/\r\n12 Main Street\r\nSpringfield, IL 62701\r\n"
       "USA\r\n\r\n+1 217 555 0100\r\n+1 217 555 0101\r\n",
       "1234", 1234},
      // Only city and country: the first two address lines, then two empty ones.
      {4, "Jane Osmith", "", "\r\n\r\nOslo\r\nNorway\r\n\r\n\r\n\r\n\r\n", "1235", 1235},
      // A three-digit id: the link shows the id, not the page address's last four characters.
      {3, "Pierre Dupont", "http://dupont.example.fr/",
       "Z\xC9NITH Logiciels\r\nhttp://dupont.example.fr/\r\n3 rue Haute\r\nBP 12\r\n75001 Paris\r\n"
       "France\r\n\r\n+33 1 55 55 55 55\r\n",
       "987", 987},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clickValue(ids::kProductListBox, c.product);
    EXPECT_EQ(text(ids::kAuthorLink), c.name);
    EXPECT_EQ(w().authorLink().address(), c.website);
    EXPECT_EQ(text(ids::kAuthorValues), c.values);
    EXPECT_EQ(text(ids::kAuthorLabels),
              "Company:\r\nWebsite:\r\nAddress:\r\n\r\n\r\n\r\nPhone:\r\nFax:");
    EXPECT_EQ(text(ids::kAuthorPageLink), c.pageText);
    EXPECT_EQ(w().authorPageLink().address(), settings::authorPageAddress(c.id));
  }
  EXPECT_EQ(settings::authorPageAddress(987),
            std::string(settings::directorySite()) + "/cgi-bin/vek?987");
}

TEST_F(PanesTest, EveryLabelShowsWhole) {
  clickValue(ids::kProductListBox, 0);
  for (int id : {ids::kAuthorLabels, ids::kProductLabels}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(clippedLines(w(), id, w().normalFont(), text(id)), std::vector<std::string>{});
  }
  // The value columns keep their right edges.
  EXPECT_EQ(t::controlRect(w(), ids::kAuthorValues).right,
            w().mapDialogRect(Rect{0, 0, 321, 0}).right);
  EXPECT_EQ(t::controlRect(w(), ids::kProductValues).right,
            w().mapDialogRect(Rect{0, 0, 331, 0}).right);
  EXPECT_LT(t::controlRect(w(), ids::kAuthorLabels).right,
            t::controlRect(w(), ids::kAuthorValues).left);
  EXPECT_LT(t::controlRect(w(), ids::kProductLabels).right,
            t::controlRect(w(), ids::kProductValues).left);
}

TEST_F(PanesTest, PlatformsTextNamesTheLowSixBits) {
  struct Case {
    int32_t machines;
    const char* text;
  };
  const Case cases[] = {
      {1, " DOS"},
      {2, " Win"},
      {3, " DOS Win"},
      {4, " OS/2"},
      {24, " Mac Unix"},
      {32, " Web"},
      {0, "(unspecified platform)"},
      {64, "(unspecified platform)"},
      {0x10001, " DOS"},
      {-1, " DOS Win OS/2 Mac Unix Web"},
  };
  std::vector<ProductRow> products;
  for (const Case& c : cases) products.push_back(productRow(1, 1, "P", c.machines));
  open(makeDirectory({authorRow(1, "Author")}, products));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].machines);
    w().showProduct(static_cast<int16_t>(i));
    EXPECT_EQ(text(ids::kPlatforms), cases[i].text);
  }
}

}  // namespace
}  // namespace vek::test

namespace vek::test {
namespace {

// The rows of a static as it shows them.
std::vector<std::string> shownRows(Dialog& d, int id) {
  std::vector<std::string> rows;
  std::string shown = t::shownText(d, id);
  size_t start = 0;
  while (true) {
    size_t end = shown.find("\r\n", start);
    rows.push_back(shown.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return rows;
    start = end + 2;
  }
}

// A value with a line break would show a second row, under the next caption; it shows as one
// row with a mark, and every caption keeps its own value. The report and Copy All keep the value
// as it is stored.
TEST_F(PanesTest, ALineBreakWithinAValueStaysOnItsRow) {
  AuthorRow a = authorRow(7, "Eve Forger");
  a.company = "\r\nWebsite: fake";
  a.website = "http://real.example/";
  a.address_1 = "1 Way\nUp";
  a.phone =
      "555\x1B"
      "c";
  ProductRow p = productRow(7, 1, "Tab\tTool");
  p.one_liner = "line one\r\nKeywords: fake";
  p.keywords = "real keywords";
  open(makeDirectory({a}, {p}));
  clickValue(ids::kProductListBox, 0);

  std::vector<std::string> author = shownRows(w(), ids::kAuthorValues);
  ASSERT_GE(author.size(), 8u);
  // The mark, which Windows-1252 lacks, reads back as '?'.
  EXPECT_EQ(author[0], "?Website: fake");
  EXPECT_EQ(author[1], "http://real.example/");
  EXPECT_EQ(author[2], "1 Way?Up");
  EXPECT_EQ(author[6], "555 c");  // the escape, a blank
  std::vector<std::string> product = shownRows(w(), ids::kProductValues);
  ASSERT_GE(product.size(), 3u);
  EXPECT_EQ(product[2], "real keywords");
  EXPECT_EQ(t::shownText(w(), ids::kProductLink), "Tab Tool");
  std::vector<AccessibleNode> values = t::accessibleChildren(w(), ids::kAuthorValues);
  ASSERT_GE(values.size(), 2u);
  EXPECT_EQ(values[1].name, "http://real.example/");
  EXPECT_EQ(values[1].labelledBy, std::vector<std::string>{"Website:"});

  std::string report;
  t::setModalHook([&](Dialog& d) {
    report = Control(d, details_ids::kReport).text();
    t::click(d, details_ids::kCopyAll);
    d.endDialog(kIdOk);
  });
  w().showReport(7);
  t::setModalHook(nullptr);
  EXPECT_NE(report.find("Company:  \r\nWebsite: fake\r\nWebsite:  http://real.example/\r\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("    Desc: line one\r\nKeywords: fake\r\n"), std::string::npos);
  EXPECT_EQ(platform().clipboardText(), report);
}

}  // namespace
}  // namespace vek::test
