#include <string>
#include <vector>

#include "tests/app/window_test.h"

namespace vek::test {
namespace {

using SelectionTest = WindowTest;

TEST_F(SelectionTest, ChoosingACompanyEntryShowsItsAuthorsFirstProduct) {
  t::click(w(), ids::byCompany);
  clickValue(ids::authorListBox, 0);  // Archer Games: Alice Archer
  EXPECT_EQ(w().currentProduct(), 1);
  EXPECT_EQ(text(ids::productLink), "Archer Quest");
  EXPECT_EQ(text(ids::authorLink), "Alice Archer");
  EXPECT_EQ(selectedValue(ids::productListBox), 1);
  EXPECT_EQ(selectedValue(ids::authorListBox), 0);

  clickValue(ids::authorListBox, 2);  // Smith Software: John Smith
  EXPECT_EQ(w().currentProduct(), 0);
  EXPECT_EQ(selectedValue(ids::productListBox), 0);
  EXPECT_EQ(selectedValue(ids::authorListBox), 2);

  // Dave Second, also of Smith Software, has no products: nothing is current.
  clickValue(ids::authorListBox, 3);
  EXPECT_EQ(w().currentProduct(), -1);
  for (int id : {ids::productLink, ids::productValues, ids::productLabels, ids::platforms,
                 ids::authorLink, ids::authorPageLink, ids::authorValues, ids::authorLabels}) {
    EXPECT_EQ(text(id), "") << id;
  }
  EXPECT_FALSE(enabled(ids::previousProduct));
  EXPECT_FALSE(enabled(ids::nextProduct));
  EXPECT_EQ(selectedValue(ids::productListBox), -1);
  EXPECT_EQ(selectedValue(ids::authorListBox), -1);
}

TEST_F(SelectionTest, ChoosingTheAuthorOfTheCurrentProductKeepsIt) {
  clickValue(ids::productListBox, 2);  // Smith Calc, John Smith's second product
  EXPECT_EQ(selectedValue(ids::authorListBox), 0);
  // Narrow John away and back so that choosing him is a change of selection again.
  typePrefix("ja");
  EXPECT_EQ(selectedValue(ids::authorListBox), -1);
  t::pressKey(w(), ids::prefixBox, t::Key::backspace);
  clickValue(ids::authorListBox, 0);
  EXPECT_EQ(w().currentProduct(), 2);
  EXPECT_EQ(text(ids::productLink), "Smith Calc");

  // Another author's product is replaced by the chosen author's first.
  Edit(w(), ids::prefixBox).setText("");
  clickValue(ids::authorListBox, 3);
  EXPECT_EQ(w().currentProduct(), 1);
  clickValue(ids::authorListBox, 0);
  EXPECT_EQ(w().currentProduct(), 0);
}

TEST_F(SelectionTest, SyncSelectionFindsTheAuthorInEitherOrder) {
  t::click(w(), ids::byCompany);
  clickValue(ids::productListBox, 5);  // Smith Draw: John Smith is companies row 2
  EXPECT_EQ(selectedValue(ids::authorListBox), 2);
  clickValue(ids::productListBox, 4);  // Osmith Notes: Jane Osmith has no company
  EXPECT_EQ(w().currentProduct(), 4);
  EXPECT_EQ(selectedValue(ids::authorListBox), -1);
  EXPECT_EQ(text(ids::authorLink), "Jane Osmith");

  t::click(w(), ids::byAuthor);
  EXPECT_EQ(selectedValue(ids::authorListBox), 1);
  EXPECT_EQ(selectedValue(ids::productListBox), 4);

  // A current product that the prefix has removed from its list leaves that list unselected,
  // and the panes keep it.
  clickValue(ids::authorListBox, 3);  // Alice Archer: Archer Quest
  typePrefix("calc");
  EXPECT_EQ(items(ids::productListBox), rows({2}));
  t::chooseComboItem(w(), ids::platformBox, 2);  // a platform change runs SyncSelection
  t::processEvents();
  EXPECT_EQ(w().currentProduct(), 1);
  EXPECT_EQ(text(ids::productLink), "Archer Quest");
  EXPECT_EQ(selectedValue(ids::productListBox), -1);
  EXPECT_EQ(selectedValue(ids::authorListBox), -1);
}

TEST_F(SelectionTest, AProductWithoutAnAuthorShowsWithAnEmptyAuthorPane) {
  for (bool byCompany : {false, true}) {
    SCOPED_TRACE(byCompany ? "company order" : "author order");
    t::click(w(), byCompany ? ids::byCompany : ids::byAuthor);
    clickValue(ids::productListBox, 0);
    clickValue(ids::productListBox, 6);  // Orphan Tool: author 9999 does not exist
    EXPECT_EQ(w().currentProduct(), 6);
    EXPECT_EQ(text(ids::productLink), "Orphan Tool");
    EXPECT_EQ(w().productLink().address(), "orphan.html");
    EXPECT_EQ(text(ids::productValues), "orphan.html\r\nNobody's tool\r\n\r\n\r\n");
    EXPECT_EQ(text(ids::platforms), " OS/2");
    for (int id : {ids::authorLink, ids::authorPageLink, ids::authorValues, ids::authorLabels}) {
      EXPECT_EQ(text(id), "") << id;
    }
    EXPECT_EQ(selectedValue(ids::authorListBox), -1);
    EXPECT_EQ(selectedValue(ids::productListBox), 6);
    EXPECT_FALSE(enabled(ids::previousProduct));
    EXPECT_FALSE(enabled(ids::nextProduct));
  }
}

TEST_F(SelectionTest, PreviousAndNextStepThroughTheAuthorsProducts) {
  struct Case {
    uint32_t product;
    bool previous;
    bool next;
  };
  // John Smith's products are rows 0, 2 and 5; Alice Archer's only one is row 1.
  const Case cases[] = {{0, false, true}, {2, true, true}, {5, true, false}, {1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    clickValue(ids::productListBox, c.product);
    EXPECT_EQ(enabled(ids::previousProduct), c.previous);
    EXPECT_EQ(enabled(ids::nextProduct), c.next);
  }

  clickValue(ids::productListBox, 0);
  t::click(w(), ids::nextProduct);
  EXPECT_EQ(w().currentProduct(), 2);
  EXPECT_EQ(selectedValue(ids::productListBox), 2);
  t::click(w(), ids::nextProduct);
  EXPECT_EQ(w().currentProduct(), 5);
  EXPECT_EQ(text(ids::productLink), "Smith Draw");
  t::click(w(), ids::nextProduct);  // disabled at the last one
  EXPECT_EQ(w().currentProduct(), 5);
  t::click(w(), ids::previousProduct);
  EXPECT_EQ(w().currentProduct(), 2);
  EXPECT_EQ(selectedValue(ids::authorListBox), 0);
}

TEST_F(SelectionTest, AuthorIdsAreThirtyTwoBitValues) {
  // 70000 and 4464 agree in their low 16 bits.
  open(makeDirectory({authorRow(4464, "Low Id"), authorRow(70000, "High Id")},
                     {productRow(70000, 1, "High Product"), productRow(70000, 2, "Second High"),
                      productRow(4464, 1, "Low")}));
  clickValue(ids::productListBox, 0);
  EXPECT_EQ(text(ids::authorLink), "High Id");
  EXPECT_EQ(text(ids::authorPageLink), "70000");
  EXPECT_EQ(selectedValue(ids::authorListBox), 1);
  EXPECT_TRUE(enabled(ids::nextProduct));
  clickValue(ids::authorListBox, 0);
  EXPECT_EQ(w().currentProduct(), 2);
}

}  // namespace
}  // namespace vek::test
