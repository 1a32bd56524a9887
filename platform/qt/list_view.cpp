/*
 * Keeps the items of a list box as 32-bit values and shows them in a scrolling view whose rows the
 * dialog draws. The model holds two copies: the live items, in a gap buffer, and the shown rows,
 * which painting, mouse and accessibility code work from. With redraw on, a change goes to both;
 * with it off, the live items alone change, and turning it on again copies them across in one
 * step. Keys and mouse go through userSelects, which can notify the dialog, while a selection made
 * by the program through select sends nothing.
 */
#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <map>

#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"
#include "platform/styles.h"

namespace vek {

using qt::toUnicode;

namespace {

QRect toQRect(const Rect& r) {
  return QRect(r.left, r.top, r.width(), r.height());
}

// The drawing context of owner drawing: a painter plus the classic text and background colours.
class PainterContext : public DrawContext {
 public:
  // The painter is borrowed and must outlive the context. A new context starts with black on
  // white, so colours set while drawing one row do not carry over to the next.
  PainterContext(QPainter* painter, const QFont& font) : painter_(painter) {
    painter_->setFont(font);
  }

  void setTextColor(Color c) override { text_ = qt::toQColor(c); }
  void setBackgroundColor(Color c) override { background_ = qt::toQColor(c); }
  void selectFont(const Font& font) override {
    // A null font leaves the painter's current font in place.
    if (!font.isNull()) painter_->setFont(font.impl()->font);
  }
  void fillRect(const Rect& rect, Color color) override {
    painter_->fillRect(toQRect(rect), qt::toQColor(color));
  }
  void textOutOpaque(const Rect& rect, int x, int y, std::string_view text) override {
    QRect r = toQRect(rect);
    painter_->fillRect(r, background_);
    painter_->save();
    // The text is cut to the rectangle within any clip already in force. The restore below also
    // undoes the pen that textOut sets.
    painter_->setClipRect(r, Qt::IntersectClip);
    textOut(x, y, text);
    painter_->restore();
  }
  void textOut(int x, int y, std::string_view text) override {
    painter_->setPen(text_);
    // The caller gives the top of the text, but drawText takes the baseline: y 10 with an ascent
    // of 12 puts it at 22.
    painter_->drawText(QPoint(x, y + painter_->fontMetrics().ascent()), toUnicode(text));
  }
  void drawFocusRect(const Rect& rect) override {
    // Inverting dots, so that drawing it twice takes it away again.
    painter_->save();
    QPen pen(Qt::white);
    pen.setStyle(Qt::DotLine);
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    // White has all colour bits set, so the XOR flips each bit under the pen. The restore keeps
    // this mode from reaching later drawing.
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // A thin outline covers one pixel more than the size it is given: a rectangle 20 wide from 0
    // is passed as 19 and touches columns 0 to 19.
    painter_->drawRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1);
    painter_->restore();
  }
  TextMetrics textMetrics() const override {
    QFontMetrics m = painter_->fontMetrics();
    return TextMetrics{m.height(),  m.ascent(),           m.descent(),
                       m.leading(), m.averageCharWidth(), m.maxWidth()};
  }

 private:
  QPainter* painter_;
  QColor text_ = Qt::black;
  QColor background_ = Qt::white;
};

}  // namespace

namespace qt {

// values_ is a gap buffer: the items before gapAt_, then gapLength_ unused slots, then the
// remaining items. Moving the gap shifts just the items between its old and new place, so a run of
// edits close together costs little.
void ItemValues::moveGap(size_t i) {
  if (i < gapAt_) {
    // The items move right over their own range, so they are copied from the end. With a gap of 2
    // at 4 and i = 1, slots 1 to 3 go to 3 to 5.
    std::copy_backward(values_.begin() + std::ptrdiff_t(i),
                       values_.begin() + std::ptrdiff_t(gapAt_),
                       values_.begin() + std::ptrdiff_t(gapAt_ + gapLength_));
  } else if (i > gapAt_) {
    // The items move left, so a forward copy is the right one. With a gap of 3 at 2 and i = 5,
    // slots 5 to 7 go to 2 to 4.
    std::copy(values_.begin() + std::ptrdiff_t(gapAt_ + gapLength_),
              values_.begin() + std::ptrdiff_t(i + gapLength_),
              values_.begin() + std::ptrdiff_t(gapAt_));
  }
  gapAt_ = i;
}

void ItemValues::insert(size_t i, uint32_t value) {
  moveGap(i);
  if (gapLength_ == 0) {
    // Growing in proportion to the list keeps the shifting of the tail rare: 80 items open a gap
    // of 26. The 16 guarantees a slot even for an empty list.
    size_t grow = size() / 8 + 16;
    values_.insert(values_.begin() + std::ptrdiff_t(gapAt_), grow, 0);
    gapLength_ = grow;
  }
  values_[gapAt_] = value;
  ++gapAt_;
  --gapLength_;
}

void ItemValues::erase(size_t i) {
  moveGap(i);
  // Item i now stands right behind the gap, so widening the gap by one swallows it.
  ++gapLength_;
}

void ItemValues::clear() {
  values_.clear();
  gapAt_ = 0;
  gapLength_ = 0;
}

void ItemValues::assign(std::vector<uint32_t> values) {
  values_ = std::move(values);
  // The empty gap sits at the end, where appending has nothing to shift.
  gapAt_ = values_.size();
  gapLength_ = 0;
}

std::vector<uint32_t> ItemValues::toVector() const {
  std::vector<uint32_t> out(values_.begin(), values_.begin() + std::ptrdiff_t(gapAt_));
  out.insert(out.end(), values_.begin() + std::ptrdiff_t(gapAt_ + gapLength_), values_.end());
  return out;
}

// The list model.

int ListModel::insert(int index, uint32_t value) {
  int n = count();
  // An index outside 0 to n means append, so -1 adds at the end.
  if (index < 0 || index > n) index = n;
  items_.insert(static_cast<size_t>(index), value);
  // The selection stays with its item: if item 3 is selected, an insertion at 3 or above it makes
  // that 4. No selection, -1, is below any index and stays as it is.
  if (selection_ >= index) ++selection_;
  if (!redraw_) {
    dirty_ = true;
    // The scroll bar is left alone while redraw is off, so the top row is tracked here and moves
    // with the item it refers to. In an empty list it refers to none and stays 0.
    if (index <= pendingTop_ && pendingTop_ < n) ++pendingTop_;
    return index;
  }
  // The view works from the shown copy, so that must change before the view is told.
  shown_.insert(shown_.begin() + index, value);
  ++viewUpdates_;
  view_->itemsChanged();
  return index;
}

int ListModel::remove(int index) {
  if (index < 0 || index >= count()) return -1;
  items_.erase(static_cast<size_t>(index));
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
  if (!redraw_) {
    dirty_ = true;
    if (index < pendingTop_) --pendingTop_;
    return count();
  }
  // The items above the top one move up with it, as the classic list box keeps them.
  int top = view_->topRow();
  shown_.erase(shown_.begin() + index);
  ++viewUpdates_;
  view_->itemsChanged();
  // The old top was read before the update, because the shorter scroll range may already have
  // pulled the scroll bar back.
  if (index < top) view_->setTopRow(top - 1);
  return count();
}

void ListModel::clear() {
  items_.clear();
  selection_ = -1;
  pendingTop_ = 0;
  itemsChanged();
}

void ListModel::assign(const std::vector<uint32_t>& values) {
  items_.assign(values);
  selection_ = -1;
  pendingTop_ = 0;
  itemsChanged();
}

// The kept values must be a subsequence of the present items, in the same order. One pass walks
// both lists and matches each kept value to the next equal item: from 5, 7, 7, 9 with 7, 9 kept,
// the first 7 and the 9 stay. A kept value that is not found stops the matching, and all items
// after the last match are dropped.
void ListModel::retain(const std::vector<uint32_t>& kept) {
  const int top = topIndex();
  std::vector<uint32_t> left;
  left.reserve(kept.size());
  int selection = -1;
  int newTop = 0;
  const size_t n = items_.size();
  for (size_t i = 0, k = 0; i < n; ++i) {
    uint32_t value = items_[i];
    if (k == kept.size() || kept[k] != value) continue;
    ++k;
    if (static_cast<int>(i) == selection_) selection = static_cast<int>(left.size());
    // The new top is the number of survivors above the old one: with top 4 and two of those four
    // items dropped, it becomes 2.
    if (static_cast<int>(i) < top) ++newTop;
    left.push_back(value);
  }
  // Nothing was dropped, so the view is neither rebuilt nor scrolled.
  if (left.size() == n) return;
  items_.assign(std::move(left));
  selection_ = selection;
  pendingTop_ = newTop;
  itemsChanged();
}

void ListModel::itemsChanged() {
  if (!redraw_) {
    dirty_ = true;
    return;
  }
  showItems();
}

void ListModel::showItems() {
  shown_ = items_.toVector();
  ++viewUpdates_;
  view_->itemsChanged();
  // This must follow itemsChanged, which sets the scroll range for the new count; the scroll bar
  // would clamp the row to the old range.
  view_->setTopRow(pendingTop_);
  // Scrolling to the selection here would undo the top row just set.
  showSelection(false);
}

bool ListModel::setValue(int index, uint32_t value) {
  if (index < 0 || index >= count()) return false;
  items_.set(static_cast<size_t>(index), value);
  if (!redraw_) {
    dirty_ = true;
    return true;
  }
  shown_[static_cast<size_t>(index)] = value;
  view_->viewport()->update(view_->itemRect(index));
  return true;
}

uint32_t ListModel::value(int index) const {
  if (index < 0 || index >= count()) return ListBox::errorValue;
  return items_[static_cast<size_t>(index)];
}

bool ListModel::select(int index) {
  // -1 is accepted and clears the selection.
  if (index < -1 || index >= count()) return false;
  selection_ = index;
  if (redraw_) showSelection(true);
  return true;
}

void ListModel::showSelection(bool scroll) {
  if (scroll && selection_ >= 0) view_->ensureVisible(selection_);
  view_->viewport()->update();
  if (selection_ >= 0 && QAccessible::isActive()) {
    QAccessibleEvent event(view_, QAccessible::Selection);
    // The child index is the row number, the same one that ListAccessible::child takes.
    event.setChild(selection_);
    QAccessible::updateAccessibility(&event);
  }
}

void ListModel::setRedraw(bool on) {
  if (on == redraw_) return;
  if (!on) {
    // This has to be read before redraw_ turns false, since topIndex then returns pendingTop_
    // itself.
    pendingTop_ = topIndex();
    redraw_ = false;
    view_->setUpdatesEnabled(false);
    return;
  }
  redraw_ = true;
  // Updates stay disabled until the rows and the scroll position agree, so no state in between is
  // painted. Without a pending change the shown copy still matches and is kept.
  if (dirty_) {
    dirty_ = false;
    showItems();
  }
  view_->setUpdatesEnabled(true);
}

int ListModel::topIndex() const {
  return redraw_ ? view_->topRow() : pendingTop_;
}

void ListModel::userSelects(int row) {
  // With changes pending, a row on screen may no longer be the item of that number, so the input
  // is dropped. Choosing the selected row again sends no second notification.
  if (dirty_ || row == selection_) return;
  selection_ = row;
  showSelection(true);
  ControlEntry* e = dialog_->find(id_);
  if (e != nullptr && (e->tpl.style & style::notify)) dialog_->notify(id_, Notify::selChange);
}

// The list view.

ListView::ListView(Dialog::Impl* dialog, int id, QWidget* parent)
    : QAbstractScrollArea(parent),
      dialog_(dialog),
      id_(id),
      model_(std::make_unique<ListModel>(dialog, id, this)) {
  setFocusPolicy(Qt::StrongFocus);
  verticalScrollBar()->setSingleStep(1);
  updateScrollRange();
}

void ListView::setItemHeight(int height) {
  // The height is a divisor in wholeRows, rowAt and paintEvent, so it must not be 0.
  itemHeight_ = std::max(height, 1);
  itemsChanged();
}

int ListView::wholeRows() const {
  // A row cut off at the bottom does not count: 100 pixels at height 16 give 6. The floor of 1
  // keeps ensureVisible from scrolling past its row in a very low view.
  return std::max(viewport()->height() / itemHeight_, 1);
}

void ListView::updateScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(wholeRows());
  // The scroll bar counts rows, and its maximum puts the last row at the bottom: 20 rows with 6
  // whole ones give 14. Setting the range also clamps the current top row.
  bar->setRange(0, std::max(model_->shownCount() - wholeRows(), 0));
}

int ListView::topRow() const {
  return verticalScrollBar()->value();
}

void ListView::setTopRow(int row) {
  verticalScrollBar()->setValue(row);
}

void ListView::ensureVisible(int row) {
  int top = topRow();
  if (row < top) {
    setTopRow(row);
  } else if (row >= top + wholeRows()) {
    // The row becomes the last whole one: with top 10 and 6 whole rows, row 16 moves the top to
    // 11.
    setTopRow(row - wholeRows() + 1);
  }
}

int ListView::rowAt(QPoint p) const {
  // Division rounds toward zero, so without this test a point just above the view would count as
  // the top row.
  if (p.y() < 0) return -1;
  int64_t row = topRow() + int64_t{p.y()} / itemHeight_;
  return row < model_->shownCount() ? static_cast<int>(row) : -1;
}

QRect ListView::itemRect(int row) const {
  // A row scrolled off the top gets a negative y.
  return QRect(0, (row - topRow()) * itemHeight_, viewport()->width(), itemHeight_);
}

void ListView::itemsChanged() {
  updateScrollRange();
  viewport()->update();
}

void ListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRange();
}

void ListView::scrollContentsBy(int, int) {
  // Row positions follow from topRow, so a scroll repaints the view instead of shifting its
  // pixels.
  viewport()->update();
}

// The items on screen only, each as the dialog draws it.
void ListView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const int count = model_->shownCount();
  const int selected = model_->shownSelection();
  const bool listFocused = hasFocus();
  const QRect area = event->rect();
  // Just the rows that the exposed area touches are drawn: with top 10, height 16 and an area from
  // y 20 to 50, rows 11 to 13.
  const int first = topRow() + std::max(area.top(), 0) / itemHeight_;
  const int last = topRow() + area.bottom() / itemHeight_;
  for (int row = first; row <= last && row < count; ++row) {
    QRect r = itemRect(row);
    DrawItem item;
    item.controlId = id_;
    item.itemIndex = row;
    item.itemData = model_->shownValue(row);
    item.selected = row == selected;
    item.focused = item.selected && listFocused;
    item.disabled = !isEnabled();
    item.listFocused = listFocused;
    // QRect's right and bottom are the last pixels inside, while Rect's lie one past them.
    item.rect = Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    // The dialog can change the font, pen and clip through the context; saving and restoring
    // around each row keeps that from the next one.
    painter.save();
    PainterContext dc(&painter, font());
    dialog_->onDrawItem(item, dc);
    painter.restore();
  }
}

void ListView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    int row = rowAt(event->position().toPoint());
    if (row >= 0) model_->userSelects(row);
  }
  QAbstractScrollArea::mousePressEvent(event);
}

// Dragging with the button held chooses the item under the mouse, the last one below them.
void ListView::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) && model_->shownCount() > 0) {
    QPoint p = event->position().toPoint();
    int row = rowAt(p);
    if (row < 0 && p.y() >= 0) row = model_->shownCount() - 1;
    // Once the mouse is above or below the viewport the selection stays where it was.
    if (row >= 0 && p.y() < viewport()->height()) model_->userSelects(row);
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  int row = rowAt(event->position().toPoint());
  if (row < 0) return;
  // The row is selected first, so a change of selection is notified before the double click.
  model_->userSelects(row);
  ControlEntry* e = dialog_->find(id_);
  if (e != nullptr && (e->tpl.style & style::notify)) dialog_->notify(id_, Notify::doubleClick);
}

void ListView::keyPressEvent(QKeyEvent* event) {
  const int count = model_->shownCount();
  const int at = model_->shownSelection();
  int row = -1;
  switch (event->key()) {
    case Qt::Key_Up:
      row = at - 1;
      break;
    case Qt::Key_Down:
      row = at + 1;
      break;
    case Qt::Key_PageUp:
      // A page moves one row less than fits: from row 10 with 6 whole rows to row 5.
      row = at - (wholeRows() - 1);
      break;
    case Qt::Key_PageDown:
      // With no selection the sum would start from -1 and give 4 for 6 whole rows; the last row of
      // the first page is 5.
      row = at < 0 ? wholeRows() - 1 : at + (wholeRows() - 1);
      break;
    case Qt::Key_Home:
      row = 0;
      break;
    case Qt::Key_End:
      row = count - 1;
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  // The clamp turns a step past either end into the first or last row, also for Up with no
  // selection, where row is -2. An empty list is skipped because clamp needs a lower bound no
  // greater than the upper one.
  if (count > 0) model_->userSelects(std::clamp(row, 0, count - 1));
  event->accept();
}

void ListView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // Rows are drawn with the list's focus state, so gaining or losing the focus repaints them.
  viewport()->update();
}

void ListView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// Over the selected item (a right click selects the item under the mouse first).
void ListView::contextMenuEvent(QContextMenuEvent* event) {
  int selected = model_->selection();
  QString text;
  if (selected >= 0) {
    text = toUnicode(dialog_->onItemText(id_, selected, model_->value(selected)));
  }
  std::vector<MenuItem> items;
  // The action holds its own copy of the text, so later changes to the list do not alter what is
  // copied.
  items.push_back(MenuItem{"&Copy", [text] { QGuiApplication::clipboard()->setText(text); }, "",
                           !text.isEmpty()});
  dialog_->runContextMenu(id_, std::move(items), event->globalPos());
}

// What assistive technology reads: the list, and each item as its child, made when first asked
// for and kept by the toolkit's cache until the list's interface goes.

namespace {

// A row is known by its number, not its value, so this object describes whatever item stands there
// now. The pointer to the view turns null when the view is destroyed, and the object also stops
// being valid while the list is too short to have the row.
class ListItemAccessible : public QAccessibleInterface {
 public:
  ListItemAccessible(ListView* view, int row) : view_(view), row_(row) {}

  bool isValid() const override { return !view_.isNull() && row_ < view_->model()->shownCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return view_.isNull() ? nullptr : view_->window()->windowHandle();
  }
  QAccessibleInterface* parent() const override {
    return view_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(view_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return toUnicode(
        view_->dialog()->onItemText(view_->id(), row_, view_->model()->shownValue(row_)));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    QRect r = view_->itemRect(row_);
    // itemRect is in viewport coordinates, while assistive technology expects screen coordinates.
    return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.selectable = true;
    s.focusable = true;
    if (isValid() && view_->model()->shownSelection() == row_) {
      s.selected = true;
      s.focused = view_->hasFocus();
    }
    return s;
  }
  int row() const { return row_; }

 private:
  QPointer<ListView> view_;
  int row_;
};

class ListAccessible : public QAccessibleWidget {
 public:
  explicit ListAccessible(ListView* view) : QAccessibleWidget(view, QAccessible::List) {}
  ~ListAccessible() override {
    // The toolkit's cache holds the registered rows, so they have to be deleted through it by id.
    for (const auto& child : children_) QAccessible::deleteAccessibleInterface(child.second);
  }

  int childCount() const override { return view()->model()->shownCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    auto found = children_.find(index);
    // A repeated request returns the same object. Rows stay registered when the list shrinks and
    // become valid again when it grows back.
    if (found != children_.end()) return QAccessible::accessibleInterface(found->second);
    auto* item = new ListItemAccessible(view(), index);
    children_[index] = QAccessible::registerAccessibleInterface(item);
    return item;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* item = dynamic_cast<const ListItemAccessible*>(child);
    return item != nullptr && item->isValid() ? item->row() : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QPoint p = view()->viewport()->mapFromGlobal(QPoint(x, y));
    int row = view()->rowAt(p);
    return row >= 0 ? child(row) : nullptr;
  }

 private:
  ListView* view() const { return static_cast<ListView*>(widget()); }

  // Mutable because the const method child fills it on demand.
  mutable std::map<int, QAccessible::Id> children_;
};

QAccessibleInterface* listAccessibleFactory(const QString&, QObject* object) {
  auto* view = dynamic_cast<ListView*>(object);
  // Null leaves the object to the other installed factories.
  return view != nullptr ? new ListAccessible(view) : nullptr;
}

}  // namespace

void installListAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(listAccessibleFactory);
}

}  // namespace qt
}  // namespace vek
