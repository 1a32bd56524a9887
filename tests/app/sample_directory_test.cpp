// The browser on the directory it ships with, against plain recomputations of what the lists
// must hold.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/collation.h"
#include "tests/app/narrowing_model.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

// Runs the window on the shipped directory, whose contents are not spelled out here, so the tests
// derive what they expect from the rows of the window's own views.
class SampleDirectoryTest : public WindowTest {
 protected:
  void SetUp() override { open(loadSampleDirectory()); }

  std::string cell(const View& v, int16_t row, const char* name) {
    return v[row][StringProperty(name)].asString();
  }
};

TEST_F(SampleDirectoryTest, ListsHoldEveryRowAndCompanyOrderSortsTheCompanies) {
  const View& authors = w().authors();
  const View& products = w().products();
  // A directory that loaded empty or cut short would let the comparisons below pass on next to
  // nothing, so the test stops here.
  ASSERT_GT(authors.rowCount(), 1000);
  ASSERT_GT(products.rowCount(), 1000);
  EXPECT_EQ(w().text(), "The Off-line VEK  -  " +
                            platform().loadString(MainWindow::kEditionString) + "  -  " +
                            std::to_string(products.rowCount()) + " products, " +
                            std::to_string(authors.rowCount()) + " authors");
  // An item's value is its row number, so the full list must read 0, 1, 2 and so on, in that
  // order.
  std::vector<uint32_t> all;
  for (int16_t i = 0; i < products.rowCount(); ++i) all.push_back(static_cast<uint32_t>(i));
  EXPECT_EQ(items(ids::kProductListBox), all);
  // Cutting the product rows down to the author count leaves 0 to authors - 1. This relies on
  // there being no more authors than products, since resize would pad with zeros.
  all.resize(static_cast<size_t>(authors.rowCount()));
  EXPECT_EQ(items(ids::kAuthorListBox), all);

  size_t withCompany = 0;
  for (int16_t i = 0; i < authors.rowCount(); ++i) {
    // The comparison adds 1 or 0. An author with an empty company sorts before "0" and is not
    // counted.
    withCompany += compareNoCase(cell(authors, i, "company"), "0") >= 0;
  }
  t::click(w(), ids::kByCompany);
  std::vector<std::string> shown = itemTexts(ids::kAuthorListBox);
  ASSERT_EQ(shown.size(), withCompany);
  // At least one author must be left out, or the company filter would go untested.
  ASSERT_LT(withCompany, static_cast<size_t>(authors.rowCount()));
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_GE(compareNoCase(shown[i], "0"), 0) << shown[i];
    // Neighbours may be equal, as several authors can share a company.
    if (i > 0) {
      EXPECT_LE(compareNoCase(shown[i - 1], shown[i]), 0) << i;
    }
  }
  t::click(w(), ids::kByAuthor);
  EXPECT_EQ(items(ids::kAuthorListBox), all);
}

// Typed key by key as a user types, accented capitals too (the test keyboard has keys for those).
TEST_F(SampleDirectoryTest, NarrowingKeepsExactlyTheRowsTheTextSelects) {
  const View& products = w().products();
  const View& authors = w().authors();
  for (const char* typed :
       {"w", "win", "3", "ed", "s", "zip", "(", "mac", "q", "koln", "K\xD6LN", "muller", "mail",
        "shield", "machine drum", "for windows 95", "and the", "o'b", "resize,"}) {
    SCOPED_TRACE(typed);
    // Without this the texts would run together: "win" after "w" would make "wwin".
    Edit(w(), ids::kPrefixBox).setText("");
    typePrefix(typed);
    std::string prefix = typed;
    // The model gets the text in capitals, "koln" as "KOLN", while the window got it as typed.
    upperAnsiInPlace(prefix);
    std::vector<uint32_t> expected;
    for (int16_t i = 0; i < products.rowCount(); ++i) {
      if (modelKeeps({cell(products, i, "product"), cell(products, i, "one_liner"),
                      cell(products, i, "keywords")},
                     prefix)) {
        expected.push_back(static_cast<uint32_t>(i));
      }
    }
    EXPECT_EQ(items(ids::kProductListBox), expected);
    // The vector is reused, so the product rows must go before the author rows are gathered.
    expected.clear();
    for (int16_t i = 0; i < authors.rowCount(); ++i) {
      if (modelKeeps({cell(authors, i, "author"), cell(authors, i, "company"),
                      cell(authors, i, "city_zip"), cell(authors, i, "country")},
                     prefix)) {
        expected.push_back(static_cast<uint32_t>(i));
      }
    }
    EXPECT_EQ(items(ids::kAuthorListBox), expected);
  }
}

// For people to look at: build/screenshots/main_window_product.png.
TEST_F(SampleDirectoryTest, ScreenshotOfTheMainWindowWithAProduct) {
  typePrefix("ed");
  // The 2 is a position in the narrowed list, not a row number, so "ed" must leave at least three
  // products.
  t::clickItem(w(), ids::kProductListBox, 2);
  t::processEvents();
  ASSERT_NE(w().currentProduct(), -1);
  std::filesystem::path out =
      std::filesystem::path(VEK_BINARY_DIR) / "screenshots" / "main_window_product.png";
  std::filesystem::create_directories(out.parent_path());
  EXPECT_TRUE(t::saveScreenshot(w(), out.string())) << out;
}

}  // namespace
}  // namespace vek::test
