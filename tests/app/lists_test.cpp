#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/filtered_list.h"
#include "app/text_class.h"
#include "engine/core/collation.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/views/derived_view_ops.h"
#include "tests/app/directory_fixture.h"
#include "tests/app/narrowing_model.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

using ListsTest = WindowTest;

TEST_F(ListsTest, CompanyOrderListsAuthorsWithACompanyByCompany) {
  t::click(w(), ids::kByCompany);
  EXPECT_TRUE(w().byCompany());
  // Jane Osmith has no company and "!Best Tools" sorts below "0": both are left out; the two
  // authors of Smith Software follow each other.
  EXPECT_EQ(itemTexts(ids::kAuthorListBox),
            (std::vector<std::string>{"Archer Games", "Nobody Inc", "Smith Software",
                                      "Smith Software", "Z\xC9NITH Logiciels"}));
  EXPECT_EQ(items(ids::kAuthorListBox), rows({0, 1, 2, 3, 4}));
  EXPECT_EQ(w().companies().rowCount(), 5);
  EXPECT_EQ(w().authors().indexOf(w().companies().rowAt(2)), 0);
  EXPECT_EQ(w().authors().indexOf(w().companies().rowAt(3)), 6);

  t::click(w(), ids::kByAuthor);
  EXPECT_FALSE(w().byCompany());
  EXPECT_EQ(items(ids::kAuthorListBox), rows({0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(itemTexts(ids::kAuthorListBox).front(), "John Smith");
}

TEST_F(ListsTest, APrefixTypedBeforeASwitchStillNarrowsAfterIt) {
  typePrefix("smi");
  EXPECT_EQ(items(ids::kAuthorListBox), rows({0, 6}));
  t::click(w(), ids::kByCompany);
  EXPECT_EQ(items(ids::kAuthorListBox), rows({2, 3}));
  EXPECT_EQ(itemTexts(ids::kAuthorListBox),
            (std::vector<std::string>{"Smith Software", "Smith Software"}));
  // Narrowing further in company order reads the authors' words through the companies view.
  typePrefix("th");
  EXPECT_EQ(items(ids::kAuthorListBox), rows({2, 3}));
  t::click(w(), ids::kByAuthor);
  EXPECT_EQ(items(ids::kAuthorListBox), rows({0, 6}));
  EXPECT_EQ(text(ids::kPrefixBox), "smith");
}

// Each prefix is typed into an empty box, key by key, as a user would (text outside ASCII, which
// the test keyboard cannot type, is put into the box as a whole).
TEST_F(ListsTest, TextNarrowsBothListsToWordStarts) {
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
      {"j ", {}, {0, 1}},
      {"xyz", {}, {}},
      // Folded: marks go on both sides.
      {"zen", {}, {2}},  // "Z\xC9NITH Logiciels"
      {"\xC9LAN", {7}, {}},
      {"elan", {7}, {}},
      // Words split at punctuation, an apostrophe between letters joining them.
      {"best", {}, {4}},  // "!Best Tools"
      {"paint)", {3}, {}},
      {"nobodys", {6}, {}},
      {"nobody's t", {6}, {}},
      // Several words in any order, in any of the values.
      {"calc smith", {2}, {}},
      {"software smith", {}, {0, 6}},
      {"tools baker", {7}, {4}},
      {"smith smi", {0, 2, 5}, {0, 6}},
      {"smith xyz", {}, {}},
      // A character that stood for its class, then a word: rows the class did not keep.
      {"(p", {3}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Edit(w(), ids::kPrefixBox).setText("");
    std::string typed = c.typed;
    if (std::all_of(typed.begin(), typed.end(), [](char b) { return b >= 0; })) {
      typePrefix(typed);
    } else {
      Edit(w(), ids::kPrefixBox).setText(typed);
    }
    EXPECT_EQ(items(ids::kProductListBox), c.products);
    EXPECT_EQ(items(ids::kAuthorListBox), c.authors);
  }
}

// Above each list: how many items it shows of all its view shows under the platform filter, as
// the screen reader reads it too.
TEST_F(ListsTest, CountsSayHowManyOfAllEachListShows) {
  auto counts = [this] {
    return std::make_pair(text(ids::kProductCount), text(ids::kAuthorCount));
  };
  EXPECT_EQ(counts(), std::make_pair(std::string("8 of 8"), std::string("7 of 7")));
  typePrefix("smi");
  EXPECT_EQ(counts(), std::make_pair(std::string("3 of 8"), std::string("2 of 7")));
  EXPECT_EQ(t::accessibleName(w(), ids::kProductCount), "Products: 3 of 8");
  EXPECT_EQ(t::accessibleName(w(), ids::kAuthorCount), "Authors: 2 of 7");
  t::chooseComboItem(w(), ids::kPlatformBox, 4);  // Macintosh: Dupont Paint, Smith Draw
  t::processEvents();
  EXPECT_EQ(counts(), std::make_pair(std::string("1 of 2"), std::string("2 of 7")));
  t::click(w(), ids::kByCompany);
  EXPECT_EQ(counts(), std::make_pair(std::string("1 of 2"), std::string("2 of 5")));
  EXPECT_EQ(t::accessibleName(w(), ids::kAuthorCount), "Companies: 2 of 5");
  t::pressKey(w(), ids::kPrefixBox, t::Key::backspace);
  t::pressKey(w(), ids::kPrefixBox, t::Key::backspace);
  t::pressKey(w(), ids::kPrefixBox, t::Key::backspace);
  EXPECT_EQ(counts(), std::make_pair(std::string("2 of 2"), std::string("5 of 5")));

  std::vector<ProductRow> many;
  for (int p = 0; p < 12345; ++p) many.push_back(productRow(1, p, p % 10 == 0 ? "Tenth" : "Other"));
  open(makeDirectory({authorRow(1, "One")}, many));
  typePrefix("ten");
  EXPECT_EQ(text(ids::kProductCount), "1,235 of 12,345");
}

// Each item draws the parts of its name that the text matched in bold and, when the text matched
// only in its other search values, the words there dimmed after the name; what it reads to a
// screen reader stays its name, with the hint as its description.
TEST_F(ListsTest, ItemsShowWhatTheTextMatched) {
  using Piece = MainWindow::ItemPiece;
  auto pieces = [this](int list, uint32_t value) {
    std::vector<std::string> out;
    for (const Piece& p : w().itemPieces(list, value)) {
      out.push_back((p.emphasised ? "*" : p.hint ? "~" : "") + p.text);
    }
    return out;
  };
  using Texts = std::vector<std::string>;
  EXPECT_EQ(pieces(ids::kProductListBox, 0), Texts{"Smith Editor"});  // no text typed
  struct Case {
    const char* typed;
    int list;
    uint32_t value;
    Texts shown;
  };
  const Case cases[] = {
      {"edi", ids::kProductListBox, 0, {"Smith ", "*Edi", "tor"}},
      {"dos", ids::kProductListBox, 0, {"Smith Editor", "~ \xB7 DOS"}},
      {"dos smi", ids::kProductListBox, 0, {"*Smi", "th Editor", "~ \xB7 DOS"}},
      {"s", ids::kProductListBox, 0, {"*S", "mith Editor"}},
      {"elan", ids::kProductListBox, 7, {"Baker 7Zip", "~ \xB7 \xE9lan"}},
      {"7z baker", ids::kProductListBox, 7, {"*Baker", " ", "*7Z", "ip"}},
      {"7", ids::kProductListBox, 7, {"Baker ", "*7", "Zip"}},
      {"(", ids::kProductListBox, 3, {"Dupont Paint", "~ \xB7 (paint)"}},
      {"nobody's", ids::kProductListBox, 6, {"Orphan Tool", "~ \xB7 Nobody's"}},
      {"calc ad", ids::kProductListBox, 2, {}},  // not shown
      {"oslo", ids::kAuthorListBox, 1, {"Jane Osmith", "~ \xB7 Oslo"}},
      {"software dave", ids::kAuthorListBox, 6, {"*Dave", " Second", "~ \xB7 Software"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Edit(w(), ids::kPrefixBox).setText(c.typed);
    t::processEvents();
    std::vector<uint32_t> shown = items(c.list);
    bool listed = std::find(shown.begin(), shown.end(), c.value) != shown.end();
    ASSERT_EQ(listed, !c.shown.empty());
    if (listed) {
      EXPECT_EQ(pieces(c.list, c.value), c.shown);
    }
  }

  // In company order an item shows its company; a match on the author's name is the hint, and
  // the tooltip names the author.
  t::click(w(), ids::kByCompany);
  Edit(w(), ids::kPrefixBox).setText("zen");
  t::processEvents();
  EXPECT_EQ(pieces(ids::kAuthorListBox, 4), (Texts{"*Z\xC9N", "ITH Logiciels"}));
  Edit(w(), ids::kPrefixBox).setText("dave");
  t::processEvents();
  ASSERT_EQ(items(ids::kAuthorListBox), rows({3}));
  EXPECT_EQ(pieces(ids::kAuthorListBox, 3), (Texts{"Smith Software", "~ \xB7 Dave"}));
  EXPECT_EQ(itemTexts(ids::kAuthorListBox), (std::vector<std::string>{"Smith Software"}));
  EXPECT_EQ(t::accessibleItemDescription(w(), ids::kAuthorListBox, 0), "Dave");
  Rect list = t::controlRect(w(), ids::kAuthorListBox);
  Point firstItem{list.left + 10,
                  list.top + ListBox(w(), ids::kAuthorListBox).itemHeight() / 2 + 2};
  EXPECT_EQ(t::toolTip(w(), firstItem), "Dave Second");
  t::click(w(), ids::kByAuthor);
  EXPECT_EQ(t::toolTip(w(), firstItem), "");
}

// A longer text that keeps every item still changes what they show in bold: the items are drawn
// again.
TEST_F(ListsTest, ItemsThatAllStayAreDrawnAgainForALongerText) {
  typePrefix("smi");
  const std::vector<uint32_t> authors = items(ids::kAuthorListBox);
  const std::vector<uint32_t> products = items(ids::kProductListBox);
  t::drawnCharacters();
  typePrefix("t");
  ASSERT_EQ(items(ids::kAuthorListBox), authors);
  ASSERT_EQ(items(ids::kProductListBox), products);
  EXPECT_GT(t::drawnCharacters(), 0);
}

TEST_F(ListsTest, DeletingACharacterRefillsAndAppliesTheShorterPrefix) {
  typePrefix("smx");
  EXPECT_TRUE(items(ids::kProductListBox).empty());
  EXPECT_TRUE(items(ids::kAuthorListBox).empty());
  t::pressKey(w(), ids::kPrefixBox, t::Key::backspace);
  EXPECT_EQ(items(ids::kProductListBox), rows({0, 2, 5}));
  EXPECT_EQ(items(ids::kAuthorListBox), rows({0, 6}));
  t::pressKey(w(), ids::kPrefixBox, t::Key::backspace);
  t::pressKey(w(), ids::kPrefixBox, t::Key::backspace);
  EXPECT_EQ(items(ids::kProductListBox).size(), 8u);
  EXPECT_EQ(items(ids::kAuthorListBox).size(), 7u);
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
    t::chooseComboItem(w(), ids::kPlatformBox, c.item);
    t::processEvents();
    EXPECT_EQ(text(ids::kPlatformBox), c.text);
    EXPECT_EQ(w().productList()->filterMask(), c.mask);
    EXPECT_EQ(items(ids::kProductListBox), c.products);
    EXPECT_EQ(items(ids::kAuthorListBox).size(), 7u);  // the author list has no platform filter
  }
  // The prefix stays in force through a change of platform, and the other way round.
  typePrefix("smi");
  t::chooseComboItem(w(), ids::kPlatformBox, 1);
  t::processEvents();
  EXPECT_EQ(items(ids::kProductListBox), rows({0, 2}));
  t::pressKey(w(), ids::kPrefixBox, t::Key::backspace);
  EXPECT_EQ(items(ids::kProductListBox), rows({0, 2}));
}

// A list on a dialog without a window works the same: it keeps its items itself. Going back to a
// shorter prefix brings back that prefix's items without narrowing again, and the rows the filter
// passes are read once per view and filter; after every step the list must hold exactly the rows
// the values call for, through changes of the platform filter and of the view in between.
TEST(FilteredListWithoutWindow, EveryStepHoldsTheRowsTheValuesCallFor) {
  std::unique_ptr<Directory> directory = loadSampleDirectory();
  View products = directory->topView("products");
  View authors = directory->topView("authors");
  StringProperty product("product"), oneLiner("one_liner"), keywords("keywords");
  StringProperty author("author"), company("company");
  View productSearch = View::structureOf(product, oneLiner).followedBy(keywords);
  View authorSearch = View::structureOf(author, company);
  View companies = sortOn(selectRange(authors, stringKeyRow(company, "0"), OwnedRow()),
                          View::structureOf(company));

  Dialog windowless(platform(), 0);
  FilteredList list(ListBox(windowless, 1), productSearch, products);
  FilteredList authorList(ListBox(windowless, 2), authorSearch, authors);
  // What the list must show, worked out from the values alone: every row of the display view
  // that passes the filter and that the text selects by the rules of narrowing.
  auto expected = [](const FilteredList& of) {
    std::vector<uint32_t> rows;
    const std::string& text = of.prefix();
    for (int16_t i = 0; i < of.displayView().rowCount(); ++i) {
      if (!of.filterName().empty()) {
        auto bits = uint16_t(of.displayView()[i][IntProperty(of.filterName())].asInt());
        if (bits != 0 && (bits & of.filterMask()) == 0) continue;
      }
      int16_t row = of.dataView().indexOf(of.displayView().rowAt(i));
      std::vector<std::string> values;
      for (int16_t p = 0; p < of.searchProps().propertyCount(); ++p) {
        values.push_back(ValueRef(of.dataView()[row], of.searchProps().propertyAt(p)).asString());
      }
      if (modelKeeps(values, text)) rows.push_back(uint32_t(i));
    }
    return rows;
  };

  const char* steps[] = {"W",   "WI",   "WIN",   "WI",        "W",   "",     "SO",   "SOF",
                         "S",   "SOX",  "SO",    "",          "FOR", "FO",   "F",    "",
                         "3D",  "3",    "",      "G",         "GA",  "GAM",  "GA",   "",
                         "FOR", "FOR ", "FOR W", "FOR WIN 3", "(",   "(P",   "(PA",  "",
                         "E-",  "E-M",  "-",     "--",        "",    "\xC9", "\xC9" "D"};
  for (int round = 0; round < 3; ++round) {
    if (round == 1) list.setFilter("machines", 2);
    if (round == 2) authorList.setView(companies);
    for (const char* text : steps) {
      SCOPED_TRACE(std::string("round ") + std::to_string(round) + " text " + text);
      list.applyPrefix(text);
      authorList.applyPrefix(text);
      ASSERT_EQ(list.prefix(), text);
      ASSERT_EQ(list.items(), expected(list));
      ASSERT_EQ(authorList.items(), expected(authorList));
    }
  }
  EXPECT_TRUE(list.items().size() < size_t(products.rowCount()));
}

}  // namespace
}  // namespace vek::test
