// What assistive technology reads of an owner-drawn list box: a table of one column whose cells
// are the items, as the toolkit's own list views offer it, and the events a stock list sends
// while the user arrows through it and while its items change. Item interfaces are made when
// first asked for and kept by the toolkit's cache until the list's interface goes or its items
// change under them.
#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>
#include <map>

#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"

namespace vek::qt {

namespace {

class ListItemAccessible : public PartAccessible<ListView>,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface {
 public:
  ListItemAccessible(ListView* view, int row) : PartAccessible(view), row_(row) {}

  bool isValid() const override {
    return !holder_.isNull() && row_ < holder_->model()->shownCount();
  }
  // The item's name is what it shows, and only that; what else it matched is its description.
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const uint32_t value = holder_->model()->shownValue(row_);
    std::string said;
    if (t == QAccessible::Name) said = holder_->dialog()->onItemText(holder_->id(), row_, value);
    if (t == QAccessible::Description) {
      said = holder_->dialog()->onItemDescription(holder_->id(), row_, value);
    }
    if (said.size() <= static_cast<size_t>(kReadLimit)) return toUnicode(said);
    return toUnicode(std::string_view(said).substr(0, kReadLimit)) + QChar(0x2026);
  }
  QRect rect() const override {
    if (!isValid()) return {};
    QRect r = holder_->itemRect(row_);
    return QRect(holder_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  // As a stock list's: the selected item is also the current one, which reads as focused; an
  // item wholly outside the view is invisible.
  QAccessible::State state() const override {
    QAccessible::State s;
    s.selectable = true;
    s.focusable = true;
    if (!isValid()) return s;
    if (isSelected()) {
      s.selected = true;
      s.focused = true;
    }
    if (!holder_->itemRect(row_).intersects(holder_->viewport()->rect())) s.invisible = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // The cell.
  bool isSelected() const override {
    return isValid() && holder_->model()->shownSelection() == row_;
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return 0; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  // Toggle chooses the item as a click does; a chosen item stays chosen.
  QStringList actionNames() const override { return {toggleAction()}; }
  void doAction(const QString& name) override {
    if (name == toggleAction() && isValid()) holder_->model()->userSelects(row_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  int row() const { return row_; }
  void setRow(int row) { row_ = row; }

 private:
  int row_;
};

class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ListAccessible(ListView* view) : QAccessibleWidget(view, QAccessible::List) {}
  ~ListAccessible() override { dropItems(0, -1); }

  int childCount() const override { return view()->model()->shownCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    auto found = items_.find(index);
    if (found != items_.end()) return QAccessible::accessibleInterface(found->second);
    auto* item = new ListItemAccessible(view(), index);
    items_[index] = QAccessible::registerAccessibleInterface(item);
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
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The table: one column, one row per item, at most one selected.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    return column == 0 ? child(row) : nullptr;
  }
  int selectedCellCount() const override { return selectedRowCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) cells.append(child(row));
    return cells;
  }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return selected() >= 0 ? 1 : 0; }
  int columnCount() const override { return 1; }
  int rowCount() const override { return childCount(); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    return selected() >= 0 ? QList<int>{selected()} : QList<int>{};
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return row >= 0 && row == selected(); }
  // Selecting a row chooses the item, as the user would; a list of one selection cannot be left
  // without one this way, as a stock one cannot.
  bool selectRow(int row) override {
    if (row < 0 || row >= rowCount()) return false;
    view()->model()->userSelects(row);
    return true;
  }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }

  // Items made before a change keep their place among the items that stay.
  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    int first = event->firstRow();
    int last = event->lastRow();
    switch (event->modelChangeType()) {
      case QAccessibleTableModelChangeEvent::RowsInserted:
        moveItems(first, last - first + 1);
        break;
      case QAccessibleTableModelChangeEvent::RowsRemoved:
        dropItems(first, last);
        moveItems(last + 1, -(last - first + 1));
        break;
      default:
        dropItems(0, -1);
        break;
    }
  }

 private:
  ListView* view() const { return static_cast<ListView*>(widget()); }
  int selected() const { return view()->model()->shownSelection(); }

  // Deletes the items of rows first to last (-1: to the end).
  void dropItems(int first, int last) const {
    for (auto i = items_.lower_bound(first); i != items_.end() && (last < 0 || i->first <= last);) {
      QAccessible::deleteAccessibleInterface(i->second);
      i = items_.erase(i);
    }
  }
  // Moves the items from row first on by delta rows.
  void moveItems(int first, int delta) const {
    std::map<int, QAccessible::Id> moved;
    for (auto i = items_.lower_bound(first); i != items_.end();) {
      if (auto* item =
              static_cast<ListItemAccessible*>(QAccessible::accessibleInterface(i->second))) {
        item->setRow(i->first + delta);
      }
      moved.emplace(i->first + delta, i->second);
      i = items_.erase(i);
    }
    items_.merge(moved);
  }

  mutable std::map<int, QAccessible::Id> items_;
};

}  // namespace

QAccessibleInterface* listAccessible(const QString&, QObject* object) {
  auto* view = dynamic_cast<ListView*>(object);
  return view != nullptr ? new ListAccessible(view) : nullptr;
}

void ListView::announceItem(QAccessible::Event type, int row) {
  if (!accessibilityListens()) return;
  QAccessibleEvent event(this, type);
  event.setChild(row);
  sendAccessibleEvent(&event);
}

void ListView::announceRows(QAccessibleTableModelChangeEvent::ModelChangeType type, int first,
                            int last) {
  if (!accessibilityListens()) return;
  QAccessibleTableModelChangeEvent event(this, type);
  event.setFirstRow(first);
  event.setLastRow(last);
  sendAccessibleEvent(&event);
}

}  // namespace vek::qt
