/*
 * Shows the list as a scroll area whose scroll bar counts rows, not pixels, so its value is the
 * top row. Painting asks the model for the shown items and has the dialog draw each row. Mouse and
 * keys are turned into a row and handed to ListModel::userSelects, which scrolls, repaints and
 * notifies. In the other direction the model calls itemsChanged, setTopRow and ensureVisible when
 * its items or selection change.
 */
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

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
  // Asks model_ for its count, so the model has to exist by now; the initializer list makes it.
  updateScrollRange();
}

void ListView::setItemHeight(int height) {
  // At least 1, because wholeRows, rowAt and paintEvent divide by it.
  itemHeight_ = std::max(height, 1);
  itemsChanged();
}

// A row cut off at the bottom does not count: a height of 100 with rows of 16 gives 6. The minimum
// of 1 keeps paging and ensureVisible working in a very low viewport.
int ListView::wholeRows() const {
  return std::max(viewport()->height() / itemHeight_, 1);
}

void ListView::updateScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(wholeRows());
  // The last top row still fills the page: 20 items with 6 whole rows give 0 to 14.
  bar->setRange(0, std::max(model_->shownCount() - wholeRows(), 0));
}

int ListView::topRow() const {
  return verticalScrollBar()->value();
}

void ListView::setTopRow(int row) {
  verticalScrollBar()->setValue(row);
}

// Scrolls no further than needed: with top 0 and 6 whole rows, row 5 changes nothing and row 6
// makes the top 1.
void ListView::ensureVisible(int row) {
  int top = topRow();
  if (row < top) {
    setTopRow(row);
  } else if (row >= top + wholeRows()) {
    setTopRow(row - wholeRows() + 1);
  }
}

int ListView::rowAt(QPoint p) const {
  // Division rounds toward zero, so without this test a point just above the viewport would hit
  // the top row.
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
  // Only rows touching the exposed area are drawn: with top row 10 and rows of 16, pixels 40 to 79
  // give rows 12 to 14.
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
    // QRect's right and bottom are the last pixels inside, while Rect's edges lie one past them: a
    // row from 32 to 47 gets bottom 48.
    item.rect = Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    // Saved for each row, so that the font, pen or clip set for one item does not carry over to
    // the next.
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
    // A point below the viewport could still map to a row out of sight, so the selection stays put
    // there.
    if (row >= 0 && p.y() < viewport()->height()) model_->userSelects(row);
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  int row = rowAt(event->position().toPoint());
  if (row < 0) return;
  // Qt sends this event in place of the second press, so the row is selected here as well, before
  // the dialog hears of the double click.
  model_->userSelects(row);
  ControlEntry* e = dialog_->find(id_);
  if (e != nullptr && (e->tpl.style & style::kNotify)) dialog_->notify(id_, Notify::doubleClick);
}

void ListView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the keypad carries KeypadModifier, which is masked out; with Ctrl or Shift held the
  // key goes on to the code below.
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

// Returns true for a navigation key even in an empty list, so the key counts as handled. Rows past
// either end are clamped.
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
      // A page keeps one row in common: with 6 whole rows, row 10 goes to 5 or 15.
      row = at - (wholeRows() - 1);
      break;
    case Qt::Key_PageDown:
      // With no selection at is -1, and the plain sum would stop one row short of the end of the
      // first page.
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
  // Given the row's rectangle, Qt hides the tip once the mouse leaves that row.
  showToolTip(help, toolTipAt(help->pos()), viewport(), itemRect(rowAt(help->pos())));
  return true;
}

void showToolTip(QHelpEvent* event, const QString& tip, QWidget* widget, const QRect& area) {
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // The tooltip reads markup; the program's texts are none.
    QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal),
                       widget, area);
  }
}

// Assistive technology follows the focus into the list to its selected item.
void ListView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
  if (model_->shownSelection() >= 0) announceItem(QAccessible::Focus, model_->shownSelection());
}

void ListView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // Repainted because items are drawn differently with listFocused off.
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
  // The lambda holds its own copy of the text, so Copy gives what was selected when the menu
  // opened. Without a selection the text is empty and the last field false.
  items.push_back(MenuItem{"&Copy", [text] { QGuiApplication::clipboard()->setText(text); }, "",
                           !text.isEmpty()});
  dialog_->runContextMenu(id_, std::move(items), event->globalPos());
}

}  // namespace qt
}  // namespace vek
