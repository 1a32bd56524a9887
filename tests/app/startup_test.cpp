#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/browser_app.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/resource_stream.h"
#include "resources/browser_resources.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

// The caption, the embedded edition and the two counts (the edition is the directory's text).
std::string titleFor(int products, int authors) {
  // The edition is read from the platform's resources and not from the directory under test, so it
  // is the same for the empty and the made-up directories.
  return "The Off-line VEK  -  " + platform().loadString(MainWindow::kEditionString) + "  -  " +
         std::to_string(products) + " products, " + std::to_string(authors) + " authors";
}

// The values of a full list in stored order: upTo(3) is 0, 1, 2, and upTo(0) is empty.
std::vector<uint32_t> upTo(int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<uint32_t>(i));
  return out;
}

// The whole program on its embedded resources: the title counts what the embedded directory
// holds, both lists show every row, and Enter and Escape leave the window open while the close
// request ends the run.
TEST(BrowserAppTest, RunsOnTheEmbeddedDirectoryUntilTheCloseRequest) {
  // The application installs the routine itself, but only once it runs.
  setUnscrambleRoutine(descrambleSpan);
  // Loaded a second time, apart from the application, to have counts to compare with the title and
  // the lists. The routine above has to be installed before this call.
  std::unique_ptr<Directory> embedded =
      loadEmbeddedDatafile(browserResources(), MainWindow::kFirstDatafileResource);
  int products = embedded->topView("products").rowCount();
  int authors = embedded->topView("authors").rowCount();

  std::string title;
  // No list can have -1 items, so a hook that was never called fails the comparisons below even
  // for an empty directory.
  int productItems = -1, authorItems = -1;
  bool openAfterKeys = false;
  // The window can only be examined from in here, so the hook copies out what it sees and the
  // checks wait until the run is over.
  t::setModalHook([&](Dialog& d) {
    title = d.text();
    productItems = ListBox(d, ids::kProductListBox).count();
    authorItems = ListBox(d, ids::kAuthorListBox).count();
    t::pressKey(d, t::Key::enter);
    t::pressKey(d, t::Key::enter);
    t::pressKey(d, t::Key::escape);
    t::processEvents();
    openAfterKeys = d.isCreated() && t::isVisible(d, ids::kPrefixBox);
    // This is what lets initInstance return; the keys pressed before it must not.
    t::requestClose(d);
  });
  BrowserApp app;
  EXPECT_FALSE(app.initInstance(platform()));
  // The hook refers to this test's local variables, so it must be gone before they are.
  t::setModalHook(nullptr);

  EXPECT_EQ(title, titleFor(products, authors));
  EXPECT_EQ(productItems, products);
  EXPECT_EQ(authorItems, authors);
  EXPECT_TRUE(openAfterKeys);
}

TEST(BrowserAppTest, AnEmptyResourceSetGivesCountsOfZeroAndEmptyLists) {
  // With no chunks to read, loading still has to give a directory that a window can open on.
  MemoryResources none;
  MainWindow window(platform(), loadEmbeddedDatafile(none, MainWindow::kFirstDatafileResource));
  ASSERT_TRUE(window.create());
  EXPECT_EQ(window.text(), titleFor(0, 0));
  EXPECT_EQ(ListBox(window, ids::kProductListBox).count(), 0);
  EXPECT_EQ(ListBox(window, ids::kAuthorListBox).count(), 0);
  // Nothing to choose from, in either order.
  t::click(window, ids::kByCompany);
  // Typing must cope with lists that have no rows to narrow or select.
  t::typeText(window, ids::kPrefixBox, "A");
  EXPECT_EQ(ListBox(window, ids::kAuthorListBox).count(), 0);
  EXPECT_EQ(window.currentProduct(), -1);
}

// A directory whose views cannot be had: memory runs out at its count-th request.
class ExhaustedDirectory : public Directory {
 public:
  explicit ExhaustedDirectory(int count) : left_(count) {}
  View topView(std::string_view name) override {
    if (left_-- == 0) throw std::bad_alloc();
    return inner_->topView(name);
  }

 private:
  std::unique_ptr<Directory> inner_ = makeDirectory(sampleAuthors(), sampleProducts());
  int left_;
};

// Memory that runs out while the window sets up its lists, in its construction or its first
// showing, ends the run with a message and exit status 1, and leaves the platform as it was.
TEST(BrowserAppTest, MemoryRunningOutWhileTheListsAreMadeEndsTheRunWithAMessage) {
  for (int count = 0; count < 4; ++count) {
    SCOPED_TRACE(count);
    testing::internal::CaptureStderr();
    const int status =
        BrowserApp().browse(platform(), std::make_unique<ExhaustedDirectory>(count), "big.vek");
    // The offscreen platform may add a warning of its own before the message.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said.ends_with("vek: big.vek: not enough memory to show its lists\n")) << said;
    EXPECT_EQ(status, 1);
  }
  MainWindow window(platform(), makeDirectory(sampleAuthors(), sampleProducts()));
  ASSERT_TRUE(window.create());
  EXPECT_EQ(ListBox(window, ids::kProductListBox).count(), int(sampleProducts().size()));
}

using StartupTest = WindowTest;

TEST_F(StartupTest, TitleAndListsShowEveryRowInStoredOrder) {
  EXPECT_EQ(w().text(), titleFor(8, 7));
  EXPECT_EQ(items(ids::kProductListBox), upTo(8));
  EXPECT_EQ(items(ids::kAuthorListBox), upTo(7));
  std::vector<std::string> products = itemTexts(ids::kProductListBox);
  // The size is asserted first because the lines below index into the vector.
  ASSERT_EQ(products.size(), 8u);
  EXPECT_EQ(products[0], "Smith Editor");
  EXPECT_EQ(products[7], "Baker 7Zip");
  std::vector<std::string> authors = itemTexts(ids::kAuthorListBox);
  ASSERT_EQ(authors.size(), 7u);
  EXPECT_EQ(authors[2], "Pierre Dupont");
}

// Each list is filled once as the window opens (a million products filled twice cost as much as
// reading them); the product list under the platform filter from the start.
TEST_F(StartupTest, EachListIsFilledOnce) {
  MainWindow window(platform(), makeDirectory(sampleAuthors(), sampleProducts()));
  ASSERT_TRUE(window.create());
  EXPECT_EQ(t::listViewUpdates(window, ids::kProductListBox), 1);
  EXPECT_EQ(t::listViewUpdates(window, ids::kAuthorListBox), 1);
  EXPECT_EQ(window.productList()->filterName(), "machines");
  EXPECT_EQ(window.productList()->filterMask(), 255);
}

TEST_F(StartupTest, TheTemplateTextsStayUntilTheFirstProductIsShown) {
  EXPECT_EQ(text(ids::kProductLink), "(click above for product details)");
  EXPECT_EQ(text(ids::kAuthorLink), "(click above for details)");
  EXPECT_EQ(text(ids::kAuthorPageLink), "(id)");
  // The placeholder texts lead nowhere, so the links and both step buttons stay disabled until a
  // product is current.
  for (int id : {ids::kProductLink, ids::kAuthorLink, ids::kAuthorPageLink, ids::kPreviousProduct,
                 ids::kNextProduct}) {
    EXPECT_FALSE(enabled(id)) << id;
  }
  EXPECT_NE(text(ids::kProductValues).find("Click the logo"), std::string::npos);
  EXPECT_EQ(text(ids::kPlatformBox), "Any");
  EXPECT_TRUE(Button(w(), ids::kByAuthor).isChecked());
  EXPECT_FALSE(Button(w(), ids::kByCompany).isChecked());
  EXPECT_TRUE(Control(w(), ids::kPrefixBox).hasFocus());
  // Each row is exactly one line of the window's normal font high.
  EXPECT_EQ(ListBox(w(), ids::kProductListBox).itemHeight(), w().normalFont().metrics().height);
  EXPECT_EQ(ListBox(w(), ids::kAuthorListBox).itemHeight(), w().normalFont().metrics().height);

  clickValue(ids::kProductListBox, 3);
  EXPECT_EQ(text(ids::kProductLink), "Dupont Paint");
  EXPECT_EQ(text(ids::kAuthorLink), "Pierre Dupont");
  for (int id : {ids::kProductLink, ids::kAuthorLink, ids::kAuthorPageLink}) {
    EXPECT_TRUE(enabled(id)) << id;
  }
}

TEST_F(StartupTest, EnterClearsThenHintsHowToQuit) {
  const std::string hint = "\r\n(To quit, press ALT+F4)";
  // At start the credits text shows: no hint.
  t::pressKey(w(), ids::kPrefixBox, t::Key::enter);
  EXPECT_NE(text(ids::kProductValues), hint);
  EXPECT_NE(text(ids::kProductValues), "");

  typePrefix("SMI");
  clickValue(ids::kProductListBox, 0);
  ASSERT_EQ(w().currentProduct(), 0);
  t::pressKey(w(), ids::kPrefixBox, t::Key::enter);  // on the product list it opens the report
  EXPECT_EQ(w().currentProduct(), -1);
  EXPECT_EQ(text(ids::kProductValues), "");
  EXPECT_EQ(text(ids::kProductLink), "");
  EXPECT_EQ(text(ids::kAuthorValues), "");
  EXPECT_EQ(text(ids::kPrefixBox), "");
  EXPECT_EQ(items(ids::kProductListBox).size(), 8u);  // the empty prefix shows everything again
  EXPECT_TRUE(Control(w(), ids::kPrefixBox).hasFocus());

  // With nothing shown, a typed prefix is what Enter clears, without a hint.
  typePrefix("JO");
  t::pressKey(w(), ids::kPrefixBox, t::Key::enter);
  EXPECT_EQ(text(ids::kPrefixBox), "");
  EXPECT_EQ(text(ids::kProductValues), "");

  t::pressKey(w(), ids::kPrefixBox, t::Key::enter);
  EXPECT_EQ(text(ids::kProductValues), hint);
  EXPECT_TRUE(w().isCreated());
}

TEST_F(StartupTest, EscapeOnlySelectsThePrefix) {
  typePrefix("smi");
  clickValue(ids::kProductListBox, 0);
  // The focus has to be elsewhere first, or the check after Escape would prove nothing.
  ASSERT_FALSE(Control(w(), ids::kPrefixBox).hasFocus());
  t::pressKey(w(), t::Key::escape);
  EXPECT_TRUE(Control(w(), ids::kPrefixBox).hasFocus());
  // The selection runs from 0 to 3, all of "smi", so the next typed character would replace it.
  // Text and current product are untouched, unlike with Enter.
  EXPECT_EQ(Edit(w(), ids::kPrefixBox).selection(), std::make_pair(0, 3));
  EXPECT_EQ(text(ids::kPrefixBox), "smi");
  EXPECT_EQ(w().currentProduct(), 0);
  EXPECT_TRUE(t::isVisible(w(), ids::kPrefixBox));
}

TEST_F(StartupTest, TheArrowCursorShowsOutsideTheLinks) {
  // Another cursor is set first, so that the arrow found at the end must come from the mouse move.
  platform().setCursor(platform().loadCursor(110));
  Rect frame = t::controlRect(w(), ids::kAuthorLabels);
  // Two pixels inside the top left corner, to be clearly within the control and not on its edge.
  t::mouseMove(w(), Point{frame.left + 2, frame.top + 2});
  EXPECT_EQ(platform().currentCursor(), platform().arrowCursor());
}

TEST_F(StartupTest, EveryControlReadsToAScreenReader) {
  EXPECT_EQ(t::accessibleName(w(), ids::kPrefixBox), "Select:");
  // On Linux a combo box reads as its current item; its label reaches the reader as a relation.
  EXPECT_EQ(t::accessibleName(w(), ids::kPlatformBox), "Any");
  EXPECT_EQ(t::accessibleName(w(), ids::kProductListBox), "Products");
  EXPECT_EQ(t::accessibleName(w(), ids::kAuthorListBox), "Authors");
  EXPECT_EQ(t::accessibleName(w(), ids::kByCompany), "by Company");
  EXPECT_EQ(t::accessibleName(w(), ids::kLogo), "About The Off-line VEK");
  EXPECT_EQ(t::accessibleItemCount(w(), ids::kProductListBox), 8);

  clickValue(ids::kProductListBox, 0);
  EXPECT_EQ(t::accessibleName(w(), ids::kProductLink), "Smith Editor");
  EXPECT_EQ(t::accessibleName(w(), ids::kAuthorPageLink), "1234");
  EXPECT_EQ(t::accessibleChildren(w(), ids::kAuthorValues).front().name, "Smith Software");

  t::click(w(), ids::kByCompany);
  EXPECT_EQ(t::accessibleName(w(), ids::kAuthorListBox), "Companies");
  EXPECT_EQ(itemTexts(ids::kAuthorListBox).front(), "Archer Games");
}

}  // namespace
}  // namespace vek::test
