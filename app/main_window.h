// MainWindow: the browser's one window, a dialog on template 100. It owns the directory, its
// views and properties, the fonts and the two filtered lists for the whole run, routes every
// event of its controls, and shows the current product and its author in the panes beneath the
// lists.
//
// Its methods live in three files: the panes (showProduct, showAuthor, clearAuthor) in
// detail_panes.cpp; the details report and what opens it (showReport, reportText, the double
// clicks and the report key) in details_report.cpp; everything else (start-up, the lists, their
// items and counts, narrowing, the platform filter, the list order, the product steps, the
// mouse, the About box) in main_window.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/author_ids.h"
#include "app/directory.h"
#include "app/filtered_list.h"
#include "app/item_match.h"
#include "app/link_static.h"
#include "app/logo_button.h"
#include "common/directory_columns.h"
#include "engine/core/property.h"
#include "engine/core/view.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/graphics.h"

namespace vek {

class Platform;

// Control ids of dialog template 100.
namespace main_ids {
constexpr int kPrefixBox = 1000;
constexpr int kAuthorListBox = 1001;
constexpr int kProductListBox = 1002;
constexpr int kAuthorLink = 1004;
constexpr int kAuthorValues = 1005;
constexpr int kProductLink = 1006;
constexpr int kProductValues = 1007;
constexpr int kByAuthor = 1008;
constexpr int kByCompany = 1009;
constexpr int kProductLabels = 1010;
constexpr int kAuthorLabels = 1011;
constexpr int kPlatforms = 1012;
constexpr int kAuthorPageLink = 1013;
constexpr int kPlatformBox = 1014;
constexpr int kLogo = 1016;
constexpr int kPreviousProduct = 1026;
constexpr int kNextProduct = 1027;
constexpr int kProductCount = 1030;
constexpr int kAuthorCount = 1031;
}  // namespace main_ids

class MainWindow : public Dialog {
 public:
  static constexpr uint16_t kTemplateId = 100;
  static constexpr uint16_t kEditionString = 101;
  static constexpr uint16_t kFirstDatafileResource = 100;

  // The directory embedded in the program's resources (loadDirectory).
  explicit MainWindow(Platform& platform);
  // A directory of the caller's (tests and tools).
  MainWindow(Platform& platform, std::unique_ptr<Directory> directory);
  ~MainWindow() override;

  // Makes row p of products current (-1: none) and fills the panes; nothing happens when p is
  // already current.
  void showProduct(RowIndex p);
  // Fills the author part of the panes from row a of authors.
  void showAuthor(RowIndex a);
  void clearAuthor();
  // Brings the selections of both list boxes in step with the current product.
  void syncSelection();

  // The details report of the author with id n and all of the author's products, shown modally
  // over the window until the user closes it.
  void showReport(int32_t n);
  // The text of that report ("\r\n" line ends).
  std::string reportText(int32_t n) const;
  // Runs the About box modally, then gives the focus back to the prefix box.
  void showAbout();

  // The key that opens the report (it clashes with none of the window's mnemonics), and the keys
  // of the close request beside the title bar's.
  static constexpr const char* kReportKey = "Ctrl+D";
  // The key that opens the About box, as the logo does.
  static constexpr const char* kAboutKey = "F1";
  static constexpr const char* kCloseKeys[] = {"Ctrl+Q", "Ctrl+W"};

  // The embedded directory as the window starts on it: each list's index read from the image
  // packed beside the chunks, or else built: the author index while the products are still read,
  // the product index, whose view comes last, while the window is made.
  static std::unique_ptr<Directory> loadDirectory(ResourceProvider& resources);

  // One piece of a list item as it is drawn: a part of its name, emphasised where the typed text
  // matched it, or, after the name, the hint that says what matched in the item's other search
  // values.
  struct ItemPiece {
    std::string text;
    bool emphasised = false;
    bool hint = false;
  };
  // The pieces of the item of list box id whose value is value, under the text typed now; of its
  // name no more than the first most characters.
  std::vector<ItemPiece> itemPieces(int id, uint32_t value, size_t most = std::string::npos) const;

  RowIndex currentProduct() const { return currentProduct_; }
  bool byCompany() const { return byCompany_; }
  const View& authors() const { return authors_; }
  const View& products() const { return products_; }
  const View& companies() const { return companies_; }
  FilteredList* authorList() const { return authorList_.get(); }
  FilteredList* productList() const { return productList_.get(); }
  const LinkStatic& productLink() const { return productLink_; }
  const LinkStatic& authorLink() const { return authorLink_; }
  const LinkStatic& authorPageLink() const { return authorPageLink_; }
  const LogoButton& logoButton() const { return logoButton_; }
  const Font& normalFont() const { return normalFont_; }
  const Font& boldFont() const { return boldFont_; }
  const Font& linkFont() const { return linkFont_; }

 protected:
  bool onInitDialog() override;
  void onOk() override;
  void onCancel() override;
  void onClose() override;
  void onCommand(int id, Notify code) override;
  void onContextMenu(int id, std::vector<MenuItem>& items) override;
  void onDrawItem(const DrawItem& item, DrawContext& dc) override;
  std::string onItemText(int id, int index, uint32_t value) override;
  std::string onItemDescription(int id, int index, uint32_t value) override;
  std::string onItemToolTip(int id, int index, uint32_t value) override;
  void onMouseMove(Point client) override;
  void onLeftButtonDown(Point client) override;

 private:
  void prefixChanged();
  void platformChanged();
  // The bits of machines that the platform chosen stands for.
  uint16_t platformMask() const;
  void productChosen();
  void authorChosen();
  // step -1: the author's previous product, +1: the next.
  void stepProduct(int step);
  // A double click in a list box: the report of the selected item's author.
  void productDoubleClicked();
  void authorDoubleClicked();
  // The report key: the report of the current product's author, or else of the author selected
  // in the author list.
  void reportKeyPressed();
  void routeMouse(MouseMessage message, Point client);
  void showAuthorOrder();
  void showCompanyOrder();
  // The directory's index of a view when it built one as it was read, else one started now.
  std::unique_ptr<WordIndex> indexOf(std::string_view view, const View& searchProps);
  // The text an item of list box id shows, or nothing for a value outside its view; at most its
  // first most characters.
  std::string itemText(int id, uint32_t value, size_t most = std::string::npos) const;
  // What the typed text matched in that item, within the first kMatchedPart characters of each
  // value (a match past them would not show).
  static constexpr size_t kMatchedPart = 10000;
  ItemMatch itemMatch(int id, uint32_t value) const;
  // The counts above the lists: the items shown of all the list's view shows without a prefix.
  void updateCounts();
  // The first row of authors whose id is authorId, or -1.
  RowIndex authorRowOf(int32_t authorId) const;
  // Selects the item of list whose value is value, or none.
  static void selectItemOf(FilteredList& list, RowIndex value);

  // Controls of template 100.
  LogoButton logoButton_{*this, main_ids::kLogo};
  Edit prefixBox_{*this, main_ids::kPrefixBox};
  ComboBox platformBox_{*this, main_ids::kPlatformBox};
  RadioButton byAuthorButton_{*this, main_ids::kByAuthor};
  RadioButton byCompanyButton_{*this, main_ids::kByCompany};
  ListBox productListBox_{*this, main_ids::kProductListBox};
  ListBox authorListBox_{*this, main_ids::kAuthorListBox};
  LinkStatic authorLink_{*this, main_ids::kAuthorLink};
  Static authorLabels_{*this, main_ids::kAuthorLabels};
  Static authorValues_{*this, main_ids::kAuthorValues};
  LinkStatic authorPageLink_{*this, main_ids::kAuthorPageLink};
  LinkStatic productLink_{*this, main_ids::kProductLink};
  Static productLabels_{*this, main_ids::kProductLabels};
  Static productValues_{*this, main_ids::kProductValues};
  Static platforms_{*this, main_ids::kPlatforms};
  Button previousButton_{*this, main_ids::kPreviousProduct};
  Button nextButton_{*this, main_ids::kNextProduct};
  Static productCount_{*this, main_ids::kProductCount};
  Static authorCount_{*this, main_ids::kAuthorCount};

  // The platform's text charset before the window set the directory's, given back at its end.
  Charset charsetBefore_;

  Font normalFont_;
  Font boldFont_;
  Font linkFont_;

  std::unique_ptr<Directory> directory_;

  View authors_;
  View companies_;
  View products_;

  // The author's id, in authors and in products alike.
  IntProperty id_{column::kAuthorId.name};
  StringProperty author_{column::kAuthor.name};
  StringProperty company_{column::kCompany.name};
  StringProperty product_{column::kProduct.name};
  StringProperty website_{column::kWebsite.name};
  StringProperty url_{column::kUrl.name};
  IntProperty machines_{column::kMachines.name};

  // The lists' word indexes, started as soon as the directory is there so that they are built
  // while the window is, and handed to the lists.
  View authorSearch_;
  View productSearch_;
  std::unique_ptr<WordIndex> authorIndex_;
  std::unique_ptr<WordIndex> productIndex_;

  std::unique_ptr<FilteredList> authorList_;
  std::unique_ptr<FilteredList> productList_;
  // The ids of authors and products, for finding an author's row and products.
  std::unique_ptr<AuthorIds> ids_;

  bool byCompany_ = false;
  RowIndex currentProduct_ = -1;
};

}  // namespace vek
