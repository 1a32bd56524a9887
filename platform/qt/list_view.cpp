#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <map>

#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"
#include "platform/styles.h"

namespace vek {

using qt::toUnicode;

namespace qt {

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
  itemHeight_ = std::max(height, 1);
  itemsChanged();
}

int ListView::wholeRows() const {
  return std::max(viewport()->height() / itemHeight_, 1);
}

void ListView::updateScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(wholeRows());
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
    setTopRow(row - wholeRows() + 1);
  }
}

int ListView::rowAt(QPoint p) const {
  if (p.y() < 0) return -1;
  int64_t row = topRow() + int64_t{p.y()} / itemHeight_;
  return row < model_->shownCount() ? static_cast<int>(row) : -1;
}

QRect ListView::itemRect(int row) const {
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
  viewport()->update();
}

// The items on screen only, each as the dialog draws it.
void ListView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const int count = model_->shownCount();
  const int selected = model_->shownSelection();
  const bool listFocused = hasFocus();
  const QRect area = event->rect();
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
    item.rect = Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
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
    if (row >= 0 && p.y() < viewport()->height()) model_->userSelects(row);
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  int row = rowAt(event->position().toPoint());
  if (row < 0) return;
  model_->userSelects(row);
  ControlEntry* e = dialog_->find(id_);
  if (e != nullptr && (e->tpl.style & style::kNotify)) dialog_->notify(id_, Notify::doubleClick);
}

void ListView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
      model_->shownSelection() >= 0) {
    // Enter on the item with the focus does what a double click on it does.
    ControlEntry* e = dialog_->find(id_);
    if (e != nullptr && (e->tpl.style & style::kNotify)) {
      dialog_->notify(id_, Notify::doubleClick);
      event->accept();
      return;
    }
  }
  if (!moveSelection(event->key())) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
}

bool ListView::moveSelection(int key) {
  const int count = model_->shownCount();
  const int at = model_->shownSelection();
  int row = -1;
  switch (key) {
    case Qt::Key_Up:
      row = at - 1;
      break;
    case Qt::Key_Down:
      row = at + 1;
      break;
    case Qt::Key_PageUp:
      row = at - (wholeRows() - 1);
      break;
    case Qt::Key_PageDown:
      row = at < 0 ? wholeRows() - 1 : at + (wholeRows() - 1);
      break;
    case Qt::Key_Home:
      row = 0;
      break;
    case Qt::Key_End:
      row = count - 1;
      break;
    default:
      return false;
  }
  if (count > 0) model_->userSelects(std::clamp(row, 0, count - 1));
  return true;
}

QString ListView::toolTipAt(QPoint p) const {
  int row = rowAt(p);
  if (row < 0) return {};
  return toUnicode(dialog_->onItemToolTip(id_, row, model_->shownValue(row)));
}

bool ListView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  showToolTip(help, toolTipAt(help->pos()), viewport(), itemRect(rowAt(help->pos())));
  return true;
}

void showToolTip(QHelpEvent* event, const QString& tip, QWidget* widget, const QRect& area) {
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(event->globalPos(), tip, widget, area);
  }
}

void ListView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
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
  items.push_back(MenuItem{"&Copy", [text] { QGuiApplication::clipboard()->setText(text); }, "",
                           !text.isEmpty()});
  dialog_->runContextMenu(id_, std::move(items), event->globalPos());
}

// What assistive technology reads: the list, and each item as its child, made when first asked
// for and kept by the toolkit's cache until the list's interface goes.

namespace {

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
    if (!isValid()) return {};
    const uint32_t value = view_->model()->shownValue(row_);
    if (t == QAccessible::Description) {
      return toUnicode(view_->dialog()->onItemDescription(view_->id(), row_, value));
    }
    if (t != QAccessible::Name) return {};
    return toUnicode(view_->dialog()->onItemText(view_->id(), row_, value));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    QRect r = view_->itemRect(row_);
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
    for (const auto& child : children_) QAccessible::deleteAccessibleInterface(child.second);
  }

  int childCount() const override { return view()->model()->shownCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    auto found = children_.find(index);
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

  mutable std::map<int, QAccessible::Id> children_;
};

QAccessibleInterface* listAccessibleFactory(const QString&, QObject* object) {
  auto* view = dynamic_cast<ListView*>(object);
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
