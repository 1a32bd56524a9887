#include <string>
#include <vector>

#include "tests/app/window_test.h"

namespace vek::test {
namespace {

using SelectionTest = WindowTest;

TEST_F(SelectionTest, ChoosingACompanyEntryShowsItsAuthorsFirstProduct) {
  t::click(w(), ids::kByCompany);
  clickValue(ids::kAuthorListBox, 0);  // Archer Games: Alice Archer
  EXPECT_EQ(w().currentProduct(), 1);
  EXPECT_EQ(text(ids::kProductLink), "Archer Quest");
  EXPECT_EQ(text(ids::kAuthorLink), "Alice Archer");
  EXPECT_EQ(selectedValue(ids::kProductListBox), 1);
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), 0);

  clickValue(ids::kAuthorListBox, 2);  // Smith Software: John Smith
  EXPECT_EQ(w().currentProduct(), 0);
  EXPECT_EQ(selectedValue(ids::kProductListBox), 0);
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), 2);

  // Dave Second, also of Smith Software, has no products: nothing is current.
  clickValue(ids::kAuthorListBox, 3);
  EXPECT_EQ(w().currentProduct(), -1);
  for (int id : {ids::kProductLink, ids::kProductValues, ids::kProductLabels, ids::kPlatforms,
                 ids::kAuthorLink, ids::kAuthorPageLink, ids::kAuthorValues, ids::kAuthorLabels}) {
    EXPECT_EQ(text(id), "") << id;
  }
  EXPECT_FALSE(enabled(ids::kPreviousProduct));
  EXPECT_FALSE(enabled(ids::kNextProduct));
  EXPECT_EQ(selectedValue(ids::kProductListBox), -1);
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), -1);
}

TEST_F(SelectionTest, ChoosingTheAuthorOfTheCurrentProductKeepsIt) {
  clickValue(ids::kProductListBox, 2);  // Smith Calc, John Smith's second product
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), 0);
  // Narrow John away and back so that choosing him is a change of selection again.
  typePrefix("ja");
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), -1);
  t::pressKey(w(), ids::kPrefixBox, t::Key::backspace);
  clickValue(ids::kAuthorListBox, 0);
  EXPECT_EQ(w().currentProduct(), 2);
  EXPECT_EQ(text(ids::kProductLink), "Smith Calc");

  // Another author's product is replaced by the chosen author's first.
  Edit(w(), ids::kPrefixBox).setText("");
  clickValue(ids::kAuthorListBox, 3);
  EXPECT_EQ(w().currentProduct(), 1);
  clickValue(ids::kAuthorListBox, 0);
  EXPECT_EQ(w().currentProduct(), 0);
}

TEST_F(SelectionTest, SyncSelectionFindsTheAuthorInEitherOrder) {
  t::click(w(), ids::kByCompany);
  clickValue(ids::kProductListBox, 5);  // Smith Draw: John Smith is companies row 2
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), 2);
  clickValue(ids::kProductListBox, 4);  // Osmith Notes: Jane Osmith has no company
  EXPECT_EQ(w().currentProduct(), 4);
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), -1);
  EXPECT_EQ(text(ids::kAuthorLink), "Jane Osmith");

  t::click(w(), ids::kByAuthor);
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), 1);
  EXPECT_EQ(selectedValue(ids::kProductListBox), 4);

  // A current product that the prefix has removed from its list leaves that list unselected,
  // and the panes keep it.
  clickValue(ids::kAuthorListBox, 3);  // Alice Archer: Archer Quest
  typePrefix("calc");
  EXPECT_EQ(items(ids::kProductListBox), rows({2}));
  t::chooseComboItem(w(), ids::kPlatformBox, 2);  // a platform change runs syncSelection
  t::processEvents();
  EXPECT_EQ(w().currentProduct(), 1);
  EXPECT_EQ(text(ids::kProductLink), "Archer Quest");
  EXPECT_EQ(selectedValue(ids::kProductListBox), -1);
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), -1);
}

TEST_F(SelectionTest, AProductWithoutAnAuthorShowsWithAnEmptyAuthorPane) {
  for (bool byCompany : {false, true}) {
    SCOPED_TRACE(byCompany ? "company order" : "author order");
    t::click(w(), byCompany ? ids::kByCompany : ids::kByAuthor);
    clickValue(ids::kProductListBox, 0);
    clickValue(ids::kProductListBox, 6);  // Orphan Tool: author 9999 does not exist
    EXPECT_EQ(w().currentProduct(), 6);
    EXPECT_EQ(text(ids::kProductLink), "Orphan Tool");
    EXPECT_EQ(w().productLink().address(), "orphan.html");
    EXPECT_EQ(text(ids::kProductValues), "orphan.html\r\nNobody's tool\r\n\r\n\r\n");
    EXPECT_EQ(text(ids::kPlatforms), " OS/2");
    for (int id :
         {ids::kAuthorLink, ids::kAuthorPageLink, ids::kAuthorValues, ids::kAuthorLabels}) {
      EXPECT_EQ(text(id), "") << id;
    }
    EXPECT_EQ(selectedValue(ids::kAuthorListBox), -1);
    EXPECT_EQ(selectedValue(ids::kProductListBox), 6);
    EXPECT_FALSE(enabled(ids::kPreviousProduct));
    EXPECT_FALSE(enabled(ids::kNextProduct));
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
    clickValue(ids::kProductListBox, c.product);
    EXPECT_EQ(enabled(ids::kPreviousProduct), c.previous);
    EXPECT_EQ(enabled(ids::kNextProduct), c.next);
  }

  clickValue(ids::kProductListBox, 0);
  t::click(w(), ids::kNextProduct);
  EXPECT_EQ(w().currentProduct(), 2);
  EXPECT_EQ(selectedValue(ids::kProductListBox), 2);
  t::click(w(), ids::kNextProduct);
  EXPECT_EQ(w().currentProduct(), 5);
  EXPECT_EQ(text(ids::kProductLink), "Smith Draw");
  t::click(w(), ids::kNextProduct);  // disabled at the last one
  EXPECT_EQ(w().currentProduct(), 5);
  t::click(w(), ids::kPreviousProduct);
  EXPECT_EQ(w().currentProduct(), 2);
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), 0);
}

// The keys that move through a list move through the products from the prefix box, choosing each
// as a click would, while the focus and the text stay in the box.
TEST_F(SelectionTest, ListKeysInThePrefixBoxChooseAmongTheProducts) {
  typePrefix("smi");  // Smith Editor, Smith Calc, Smith Draw: rows 0, 2 and 5
  struct Step {
    t::Key key;
    int product;
  };
  const Step steps[] = {{t::Key::down, 0},     {t::Key::down, 2}, {t::Key::down, 5},
                        {t::Key::down, 5},     {t::Key::up, 2},   {t::Key::pageUp, 0},
                        {t::Key::pageDown, 5}, {t::Key::up, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.product);
    t::pressKey(w(), s.key);  // to the control with the focus
    t::processEvents();
    EXPECT_EQ(w().currentProduct(), s.product);
    EXPECT_EQ(selectedValue(ids::kProductListBox), s.product);
    EXPECT_EQ(selectedValue(ids::kAuthorListBox), 0);  // John Smith, brought in step
    EXPECT_TRUE(Control(w(), ids::kPrefixBox).hasFocus());
    EXPECT_EQ(text(ids::kPrefixBox), "smi");
  }
  EXPECT_EQ(text(ids::kProductLink), "Smith Calc");
  // Other keys still edit the text.
  t::pressKey(w(), t::Key::backspace);
  EXPECT_EQ(text(ids::kPrefixBox), "sm");
  EXPECT_EQ(w().currentProduct(), 2);
}

TEST_F(SelectionTest, AuthorIdsAreThirtyTwoBitValues) {
  // 70000 and 4464 agree in their low 16 bits.
  open(makeDirectory({authorRow(4464, "Low Id"), authorRow(70000, "High Id")},
                     {productRow(70000, 1, "High Product"), productRow(70000, 2, "Second High"),
                      productRow(4464, 1, "Low")}));
  clickValue(ids::kProductListBox, 0);
  EXPECT_EQ(text(ids::kAuthorLink), "High Id");
  EXPECT_EQ(text(ids::kAuthorPageLink), "70000");
  EXPECT_EQ(selectedValue(ids::kAuthorListBox), 1);
  EXPECT_TRUE(enabled(ids::kNextProduct));
  clickValue(ids::kAuthorListBox, 0);
  EXPECT_EQ(w().currentProduct(), 2);
}

}  // namespace
}  // namespace vek::test
