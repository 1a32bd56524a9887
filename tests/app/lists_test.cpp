#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/window_test.h"

namespace vek::test {
namespace {

using ListsTest = WindowTest;

TEST_F(ListsTest, CompanyOrderListsAuthorsWithACompanyByCompany) {
  t::click(w(), ids::byCompany);
  EXPECT_TRUE(w().byCompany());
  // Jane Osmith has no company and "!Best Tools" sorts below "0": both are left out; the two
  // authors of Smith Software follow each other.
  EXPECT_EQ(itemTexts(ids::authorListBox),
            (std::vector<std::string>{"Archer Games", "Nobody Inc", "Smith Software",
                                      "Smith Software", "Z\xC9NITH Logiciels"}));
  EXPECT_EQ(items(ids::authorListBox), rows({0, 1, 2, 3, 4}));
  EXPECT_EQ(w().companies().rowCount(), 5);
  EXPECT_EQ(w().authors().indexOf(w().companies().rowAt(2)), 0);
  EXPECT_EQ(w().authors().indexOf(w().companies().rowAt(3)), 6);

  t::click(w(), ids::byAuthor);
  EXPECT_FALSE(w().byCompany());
  EXPECT_EQ(items(ids::authorListBox), rows({0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(itemTexts(ids::authorListBox).front(), "John Smith");
}

TEST_F(ListsTest, APrefixTypedBeforeASwitchStillNarrowsAfterIt) {
  typePrefix("smi");
  EXPECT_EQ(items(ids::authorListBox), rows({0, 6}));
  t::click(w(), ids::byCompany);
  EXPECT_EQ(items(ids::authorListBox), rows({2, 3}));
  EXPECT_EQ(itemTexts(ids::authorListBox),
            (std::vector<std::string>{"Smith Software", "Smith Software"}));
  // Narrowing further in company order reads the authors' words through the companies view.
  typePrefix("th");
  EXPECT_EQ(items(ids::authorListBox), rows({2, 3}));
  t::click(w(), ids::byAuthor);
  EXPECT_EQ(items(ids::authorListBox), rows({0, 6}));
  EXPECT_EQ(text(ids::prefixBox), "smith");
}

// Each prefix is typed into an empty box, key by key, as a user would (text outside ASCII, which
// the test keyboard cannot type, is put into the box as a whole).
TEST_F(ListsTest, PrefixNarrowsBothListsToWordStarts) {
  struct Case {
    const char* typed;
    std::vector<uint32_t> products;
    std::vector<uint32_t> authors;
  };
  const Case cases[] = {
      // One character is decided by the masks alone.
      {"j", {}, {0, 1}},
      {"a", {0, 1, 5, 7}, {3}},
      {"7", {7}, {0, 2}},  // any digit: 62701 and 75001 begin with a digit
      {"(", {3, 7}, {4}},  // any byte of the other class: "(paint)", "\xE9lan", "(Tools)", "!Best"
      // Word starts in every search property; never inside a word.
      {"smi", {0, 2, 5}, {0, 6}},
      {"osm", {4}, {1}},
      {"no", {4, 6}, {1, 5}},
      {"to", {6, 7}, {4}},  // "(Tools)" starts with "(", "Tools" of "!Best Tools" matches
      {"\xE9l", {7}, {}},   // the accented letters upper-case alike in text and values
      {"par", {}, {2}},
      {" ", {}, {}},  // white space begins no word
      {"j ", {}, {}},
      {"xyz", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Edit(w(), ids::prefixBox).setText("");
    std::string typed = c.typed;
    if (std::all_of(typed.begin(), typed.end(), [](char b) { return b >= 0; })) {
      typePrefix(typed);
    } else {
      Edit(w(), ids::prefixBox).setText(typed);
    }
    EXPECT_EQ(items(ids::productListBox), c.products);
    EXPECT_EQ(items(ids::authorListBox), c.authors);
  }
}

TEST_F(ListsTest, DeletingACharacterRefillsAndAppliesTheShorterPrefix) {
  typePrefix("smx");
  EXPECT_TRUE(items(ids::productListBox).empty());
  EXPECT_TRUE(items(ids::authorListBox).empty());
  t::pressKey(w(), ids::prefixBox, t::Key::backspace);
  EXPECT_EQ(items(ids::productListBox), rows({0, 2, 5}));
  EXPECT_EQ(items(ids::authorListBox), rows({0, 6}));
  t::pressKey(w(), ids::prefixBox, t::Key::backspace);
  t::pressKey(w(), ids::prefixBox, t::Key::backspace);
  EXPECT_EQ(items(ids::productListBox).size(), 8u);
  EXPECT_EQ(items(ids::authorListBox).size(), 7u);
}

TEST_F(ListsTest, PlatformChoiceNarrowsProductsByOneBitOrNone) {
  // machines of the sample products: 1, 2, 3, 0, 32, 24, 4, 3.
  struct Case {
    int item;
    const char* text;
    uint16_t mask;
    std::vector<uint32_t> products;
  };
  const Case cases[] = {
      {1, "MS-DOS", 1, {0, 2, 3, 7}},
      {2, "Windows", 2, {1, 2, 3, 7}},
      {3, "OS/2", 4, {3, 6}},
      {4, "Macintosh", 8, {3, 5}},
      {5, "Unix", 16, {3, 5}},
      {6, "Web", 32, {3, 4}},
      {0, "Any", 255, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t::chooseComboItem(w(), ids::platformBox, c.item);
    t::processEvents();
    EXPECT_EQ(text(ids::platformBox), c.text);
    EXPECT_EQ(w().productList()->filterMask(), c.mask);
    EXPECT_EQ(items(ids::productListBox), c.products);
    EXPECT_EQ(items(ids::authorListBox).size(), 7u);  // the author list has no platform filter
  }
  // The prefix stays in force through a change of platform, and the other way round.
  typePrefix("smi");
  t::chooseComboItem(w(), ids::platformBox, 1);
  t::processEvents();
  EXPECT_EQ(items(ids::productListBox), rows({0, 2}));
  t::pressKey(w(), ids::prefixBox, t::Key::backspace);
  EXPECT_EQ(items(ids::productListBox), rows({0, 2}));
}

}  // namespace
}  // namespace vek::test
