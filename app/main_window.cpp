#include "app/main_window.h"

#include <algorithm>
#include <utility>

#include "app/about_dialog.h"
#include "app/collated_companies.h"
#include "app/search_properties.h"
#include "app/unicode_folding.h"
#include "common/number_text.h"
#include "engine/core/collation.h"
#include "engine/core/owned_row.h"
#include "engine/views/derived_view_ops.h"
#include "platform/platform.h"

namespace vek {

namespace {

// The platform combo's items after "Any" stand for these bits of a product's machines.
constexpr int kPlatformBits = 16;
constexpr uint16_t kAnyPlatform = 255;
// Where the frame round the author area starts in template 100 (dialog units): the logo above it
// lines up with it.
constexpr int kAuthorFrameLeft = 175;

}  // namespace

MainWindow::MainWindow(Platform& platform)
    : MainWindow(platform, loadDirectory(platform.resources())) {}

std::unique_ptr<Directory> MainWindow::loadDirectory(ResourceProvider& resources) {
  return loadEmbeddedDatafile(resources, kFirstDatafileResource,
                              {{kAuthorsView, authorSearchProperties()},
                               {kProductsView, productSearchProperties(), false}});
}

std::unique_ptr<WordIndex> MainWindow::indexOf(std::string_view view, const View& searchProps) {
  if (std::unique_ptr<WordIndex> early = directory_->takeIndex(view)) return early;
  return std::make_unique<WordIndex>(directory_->topView(view), searchProps, 0,
                                     textFoldingOf(directory_->charset()));
}

MainWindow::MainWindow(Platform& platform, std::unique_ptr<Directory> directory)
    : Dialog(platform, kTemplateId),
      charsetBefore_(platform.textCharset()),
      directory_(std::move(directory)),
      authorSearch_(authorSearchProperties()),
      productSearch_(productSearchProperties()),
      authorIndex_(indexOf(kAuthorsView, authorSearch_)),
      productIndex_(indexOf(kProductsView, productSearch_)) {
  // Every text the window shows or takes is the directory's, while the window lives.
  platform.setTextCharset(directory_->charset());
}

MainWindow::~MainWindow() {
  // The window goes first, so that no event of the toolkit reaches a member already destroyed;
  // the members then go in the reverse order of their construction.
  destroy();
  platform().setTextCharset(charsetBefore_);
}

bool MainWindow::onInitDialog() {
  byCompany_ = false;
  currentProduct_ = -1;
  logoButton_.attach(kAuthorFrameLeft);

  FontDesc desc;
  desc.height = -8;
  desc.face = "MS Sans Serif";
  normalFont_ = platform().createFont(desc);
  desc.weight = 700;
  boldFont_ = platform().createFont(desc);
  desc.underline = true;
  linkFont_ = platform().createFont(desc);

  productListBox_.setFont(normalFont_, false);
  authorListBox_.setFont(normalFont_, false);
  for (Static* s : {&authorValues_, &authorLabels_, &productValues_, &productLabels_}) {
    s->setFont(normalFont_, false);
  }
  for (LinkStatic* link : {&productLink_, &authorLink_, &authorPageLink_}) {
    link->setFonts(boldFont_, linkFont_);
  }

  int itemHeight = normalFont_.metrics().height;
  productListBox_.setItemHeight(itemHeight);
  authorListBox_.setItemHeight(itemHeight);

  platformBox_.setSelection(0);
  byAuthorButton_.setChecked(true);
  byAuthorButton_.setGroupName("List order");
  // Screen readers read each value with its caption.
  authorValues_.setCaptions(authorLabels_);
  productValues_.setCaptions(productLabels_);

  authors_ = directory_->topView(kAuthorsView);
  products_ = directory_->topView(kProductsView);
  companies_ = View();
  ids_ = std::make_unique<AuthorIds>(authors_, products_);

  // A datafile named on the command line has no edition string of its own: its name stands in.
  std::string edition = directory_->title();
  if (edition.empty()) edition = platform().loadString(kEditionString);
  setText(text() + "  -  " + edition + "  -  " + std::to_string(products_.rowCount()) +
          " products, " + std::to_string(authors_.rowCount()) + " authors");

  // Each list is filled once: in author order, under the platform chosen.
  showAuthorOrder();
  authorList_ = std::make_unique<FilteredList>(authorListBox_, authorSearch_, authors_,
                                               std::move(authorIndex_));
  productList_ =
      std::make_unique<FilteredList>(productListBox_, productSearch_, products_,
                                     std::move(productIndex_), "machines", platformMask());
  productListBox_.setAccessibleName("Products");

  platformChanged();
  syncSelection();
  // The keys that move through a list move through the products from the prefix box.
  prefixBox_.sendListKeysTo(productListBox_);

  addShortcut(kReportKey, [this] { reportKeyPressed(); });
  addShortcut(kAboutKey, [this] { showAbout(); });
  for (const char* keys : kCloseKeys) addShortcut(keys, [this] { onClose(); });

  // The window opens with its lists ready to narrow: no keystroke waits for an index.
  authorList_->index().wait();
  productList_->index().wait();

  platform().setCursor(platform().arrowCursor());
  return true;
}

// Enter resets the window instead of ending it: the first press clears a shown product and the
// prefix, a press with nothing left to clear says how to quit.
void MainWindow::onOk() {
  std::string taken = productValues_.text();
  if (taken.empty()) taken = prefixBox_.text();
  showProduct(-1);
  prefixBox_.setFocus();
  prefixBox_.setText("");
  prefixChanged();
  if (taken.empty()) productValues_.setText("\r\n(To quit, press ALT+F4)");
}

void MainWindow::onCancel() {
  prefixBox_.setFocus();
  prefixBox_.setSelection(0, -1);
}

void MainWindow::onClose() {
  endDialog(1);
}

void MainWindow::onCommand(int id, Notify code) {
  if (routeCommandToLinks({&authorLink_, &authorPageLink_, &productLink_}, id, code)) return;
  switch (id) {
    case main_ids::kPrefixBox:
      if (code == Notify::change) prefixChanged();
      break;
    case main_ids::kPlatformBox:
      if (code == Notify::selChange) {
        platformChanged();
        syncSelection();
      }
      break;
    case main_ids::kProductListBox:
      if (code == Notify::selChange) productChosen();
      if (code == Notify::doubleClick) productDoubleClicked();
      break;
    case main_ids::kAuthorListBox:
      if (code == Notify::selChange) authorChosen();
      if (code == Notify::doubleClick) authorDoubleClicked();
      break;
    case main_ids::kByAuthor:
      if (code == Notify::clicked) showAuthorOrder();
      break;
    case main_ids::kByCompany:
      if (code == Notify::clicked) showCompanyOrder();
      break;
    case main_ids::kPreviousProduct:
      if (code == Notify::clicked) stepProduct(-1);
      break;
    case main_ids::kNextProduct:
      if (code == Notify::clicked) stepProduct(1);
      break;
    case main_ids::kLogo:
      if (code == Notify::clicked) showAbout();
      break;
    default:
      break;
  }
}

void MainWindow::onContextMenu(int id, std::vector<MenuItem>& items) {
  addLinkMenuItems({&authorLink_, &authorPageLink_, &productLink_}, id, items);
  if (id == main_ids::kProductListBox || id == main_ids::kAuthorListBox) {
    bool products = id == main_ids::kProductListBox;
    ListBox& list = products ? productListBox_ : authorListBox_;
    items.push_back(MenuItem{"&Details report",
                             [this, products] {
                               if (products) {
                                 productDoubleClicked();
                               } else {
                                 authorDoubleClicked();
                               }
                             },
                             kReportKey, list.selection() >= 0});
  }
}

// The statics let the mouse through, so the window finds the link under it.
void MainWindow::onMouseMove(Point client) {
  routeMouse(MouseMessage::mouseMove, client);
}

void MainWindow::onLeftButtonDown(Point client) {
  routeMouse(MouseMessage::leftButtonDown, client);
}

void MainWindow::routeMouse(MouseMessage message, Point client) {
  routeMouseToLinks(*this, {&authorLink_, &authorPageLink_, &productLink_}, message, client);
}

void MainWindow::showAbout() {
  AboutDialog about(*this);
  about.runModal();
  prefixBox_.setFocus();
}

// Lists.

void MainWindow::showAuthorOrder() {
  byCompany_ = false;
  authorListBox_.setAccessibleName("Authors");
  if (authorList_ != nullptr) authorList_->setView(authors_);
  syncSelection();
  updateCounts();
}

// The companies view: the authors whose company is not below "0" (which leaves out those
// without one), ascending by company, in the engine's order for Windows-1252 and in the root
// collation for UTF-8. Built once; the directory never changes during a run.
void MainWindow::showCompanyOrder() {
  if (companies_.rowCount() == 0 && directory_->charset() == Charset::utf8) {
    companies_ = collatedCompanies(authors_, company_);
  } else if (companies_.rowCount() == 0) {
    OwnedRow low = stringKeyRow(company_, "0");
    OwnedRow high;
    companies_ = sortOn(selectRange(authors_, low, high), View::structureOf(company_));
  }
  byCompany_ = true;
  authorListBox_.setAccessibleName("Companies");
  if (authorList_ != nullptr) authorList_->setView(companies_);
  syncSelection();
  updateCounts();
}

std::string MainWindow::itemText(int id, uint32_t value, size_t most) const {
  const View* view = nullptr;
  const Property* shown = nullptr;
  if (id == main_ids::kAuthorListBox && authorList_ != nullptr) {
    view = &authorList_->displayView();
    shown = byCompany_ ? &company_ : &author_;
  } else if (id == main_ids::kProductListBox) {
    view = &products_;
    shown = &product_;
  }
  if (view == nullptr || value >= static_cast<uint32_t>(view->rowCount())) return {};
  ValueBuffer text;
  if (!ValueRef((*view)[static_cast<RowIndex>(value)], *shown).getRaw(text)) return {};
  return std::string(firstCharacters(text.bytes(), most, directory_->charset()));
}

ItemMatch MainWindow::itemMatch(int id, uint32_t value) const {
  const FilteredList* list = id == main_ids::kAuthorListBox    ? authorList_.get()
                             : id == main_ids::kProductListBox ? productList_.get()
                                                               : nullptr;
  if (list == nullptr || list->prefix().empty()) return {};
  const RowIndex row = list->dataRowOf(value);
  if (row < 0) return {};
  // The name is one of the search values; the others may say what it does not.
  const int16_t shown = id == main_ids::kProductListBox ? product_.id()
                        : byCompany_                    ? company_.id()
                                                        : author_.id();
  std::vector<std::string> others;
  const View& props = list->searchProps();
  for (int16_t p = 0; p < props.propertyCount(); ++p) {
    if (props.propertyAt(p) == shown) continue;
    ValueBuffer other;
    ValueRef(list->dataView()[row], props.propertyAt(p)).getRaw(other);
    others.emplace_back(firstCharacters(other.bytes(), kMatchedPart, directory_->charset()));
  }
  return matchItem(list->index().folding(), list->prefix(), itemText(id, value, kMatchedPart),
                   others);
}

std::vector<MainWindow::ItemPiece> MainWindow::itemPieces(int id, uint32_t value,
                                                          size_t most) const {
  const std::string name = itemText(id, value, most);
  const ItemMatch match = itemMatch(id, value);
  std::vector<ItemPiece> pieces;
  uint32_t at = 0;
  for (const auto& [begin, end] : match.emphasised) {
    if (begin >= name.size()) break;
    if (begin > at) pieces.push_back({name.substr(at, begin - at)});
    pieces.push_back({name.substr(begin, end - begin), true});
    at = std::min<uint32_t>(end, static_cast<uint32_t>(name.size()));
  }
  if (at < name.size() || pieces.empty()) pieces.push_back({name.substr(at)});
  // The middle dot before the hint, in the directory's charset.
  const char* dot = directory_->charset() == Charset::utf8 ? " \u00B7 " : " \xB7 ";
  if (!match.hint.empty()) pieces.push_back({dot + match.hint, false, true});
  return pieces;
}

namespace {

// The hint's colour: the text's, a good way towards the background, so that it reads as less
// than the name on any background (a selected item's too) in light and dark palettes.
Color dimmed(Color text, Color background) {
  auto mix = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * 3 + b * 2) / 5); };
  return Color{mix(text.red, background.red), mix(text.green, background.green),
               mix(text.blue, background.blue)};
}

}  // namespace

void MainWindow::onDrawItem(const DrawItem& item, DrawContext& dc) {
  if (item.itemIndex < 0) return;
  if (item.action == DrawAction::focusOnly) {
    dc.drawFocusRect(item.rect);
    return;
  }
  // The list with the focus shows its selection in the strong highlight, the other in the pale one.
  Platform& p = platform();
  SysColor background = !item.selected     ? SysColor::window
                        : item.listFocused ? SysColor::highlight
                                           : SysColor::inactiveHighlight;
  SysColor text = !item.selected     ? SysColor::windowText
                  : item.listFocused ? SysColor::highlightText
                                     : SysColor::inactiveHighlightText;
  const Color textColor = p.sysColor(text);
  const Color backgroundColor = p.sysColor(background);
  dc.setBackgroundColor(backgroundColor);
  dc.setTextColor(textColor);
  dc.selectFont(normalFont_);
  // The matched parts in bold and the hint dimmed, both in the item's own colours; an item shows
  // no more characters than it has pixels.
  const std::vector<ItemPiece> pieces =
      itemPieces(item.controlId, item.itemData, static_cast<size_t>(item.rect.width()));
  std::vector<TextRun> runs;
  for (const ItemPiece& piece : pieces) {
    runs.push_back(TextRun{piece.text, piece.emphasised ? boldFont_ : normalFont_,
                           piece.hint ? dimmed(textColor, backgroundColor) : textColor});
  }
  dc.textRunsOpaque(item.rect, item.rect.left + 2, item.rect.top, runs);
  if (item.focused && item.action != DrawAction::selectOnly) dc.drawFocusRect(item.rect);
}

std::string MainWindow::onItemText(int id, int, uint32_t value) {
  return itemText(id, value);
}

std::string MainWindow::onItemDescription(int id, int, uint32_t value) {
  return itemMatch(id, value).hint;
}

// An item of the company order shows the company: its tooltip names the author.
std::string MainWindow::onItemToolTip(int id, int, uint32_t value) {
  if (id != main_ids::kAuthorListBox || !byCompany_ || authorList_ == nullptr) return {};
  const RowIndex row = authorList_->dataRowOf(value);
  return row < 0 ? std::string() : authors_[row][author_].asString();
}

void MainWindow::updateCounts() {
  if (productList_ == nullptr || authorList_ == nullptr) return;
  struct Count {
    Static* label;
    const FilteredList* list;
    ListBox* box;
    const char* name;
  };
  const Count counts[] = {
      {&productCount_, productList_.get(), &productListBox_, "Products"},
      {&authorCount_, authorList_.get(), &authorListBox_, byCompany_ ? "Companies" : "Authors"}};
  for (const Count& c : counts) {
    std::string text =
        withThousands(c.list->items().size()) + " of " + withThousands(c.list->available());
    c.label->setText(text);
    c.label->setAccessibleName(std::string(c.name) + ": " + text);
    // A screen reader entering the list says how many items it holds.
    c.box->setAccessibleDescription(text);
  }
}

// Selection by prefix and platform.

void MainWindow::prefixChanged() {
  if (productList_ == nullptr || authorList_ == nullptr) return;
  std::string text = prefixBox_.text();
  productList_->index().folding().upperInPlace(text);
  productList_->applyPrefix(text);
  authorList_->applyPrefix(text);
  updateCounts();
}

uint16_t MainWindow::platformMask() const {
  int s = platformBox_.selection();
  if (s <= 0) return kAnyPlatform;
  return s <= kPlatformBits ? static_cast<uint16_t>(1u << (s - 1)) : 0;
}

void MainWindow::platformChanged() {
  if (productList_ == nullptr) return;
  productList_->setFilter("machines", platformMask());
  updateCounts();
}

void MainWindow::productChosen() {
  int selected = productListBox_.selection();
  showProduct(selected < 0 ? RowIndex{-1}
                           : static_cast<RowIndex>(productListBox_.itemData(selected)));
  syncSelection();
}

void MainWindow::authorChosen() {
  int selected = authorListBox_.selection();
  if (selected < 0) {
    showProduct(-1);
    return;
  }
  auto a = static_cast<RowIndex>(authorListBox_.itemData(selected));
  if (byCompany_) a = authors_.indexOf(companies_.rowAt(a));
  if (a < 0) {
    showProduct(-1);
    return;
  }
  int32_t id = authors_[a][id_].asInt();
  RowIndex p = -1;
  if (currentProduct_ != -1 && products_[currentProduct_][id_].asInt() == id) {
    p = currentProduct_;
  } else {
    p = ids_->firstProduct(id);
  }
  showProduct(p);
  syncSelection();
}

namespace {

// Whether row of view is equal to key on every property of key, as find compares them.
bool equalOnEveryProperty(const View& view, RowIndex row, const RowHandle& key) {
  OwnedRow copy(key);
  RowSet* keys = copy.rowSet();
  RowSet* rows = view.rowSet();
  ValueBuffer value;
  for (int16_t i = 0; i < keys->handlerCount(); ++i) {
    PropHandler* handler = keys->handlerAt(i);
    if (!rows->getCell(row, handler->propId(), value)) handler->defaultValue(value);
    if (handler->compareValue(0, value) != 0) return false;
  }
  return true;
}

}  // namespace

// The author's products, in the order of products, and the current one's place among them: the
// first of them equal to it on every property.
void MainWindow::stepProduct(int step) {
  if (currentProduct_ < 0) return;
  RowHandle r = products_[currentProduct_];
  std::vector<RowIndex> same = ids_->products(r[id_].asInt());
  auto i = std::find_if(same.begin(), same.end(),
                        [&](RowIndex q) { return equalOnEveryProperty(products_, q, r); });
  if (i == same.end()) return;
  int64_t q = (i - same.begin()) + int64_t{step};
  if (q < 0 || q >= static_cast<int64_t>(same.size())) return;
  showProduct(same[static_cast<size_t>(q)]);
  syncSelection();
}

RowIndex MainWindow::authorRowOf(int32_t authorId) const {
  return ids_ != nullptr ? ids_->authorRow(authorId) : -1;
}

// The items stand in increasing order of their values.
void MainWindow::selectItemOf(FilteredList& list, RowIndex value) {
  ListBox& box = list.listBox();
  if (value < 0) {
    box.setSelection(-1);
    return;
  }
  auto wanted = static_cast<uint32_t>(value);
  int selected = box.selection();
  if (selected >= 0 && box.itemData(selected) == wanted) return;
  box.setSelection(list.itemOf(wanted));
}

void MainWindow::syncSelection() {
  if (productList_ == nullptr || authorList_ == nullptr) return;
  if (currentProduct_ == -1) {
    productListBox_.setSelection(-1);
    authorListBox_.setSelection(-1);
    return;
  }
  selectItemOf(*productList_, currentProduct_);
  RowIndex a = authorRowOf(products_[currentProduct_][id_].asInt());
  if (a >= 0 && byCompany_) {
    // The first companies row equal to the author's row: rows equal on every property stand
    // together in the sorted view, so it is found from the row that shows the author.
    RowHandle author = authors_[a];
    a = authorList_->firstDisplayRowOf(a);
    while (a > 0 && equalOnEveryProperty(companies_, a - 1, author)) --a;
  }
  selectItemOf(*authorList_, a);
}

}  // namespace vek
