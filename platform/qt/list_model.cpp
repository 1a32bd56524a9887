// The items of an owner-drawn list box: their values, and the model that keeps them and the
// selection in step with the view.
#include <algorithm>

#include "platform/controls.h"
#include "platform/qt/internal.h"
#include "platform/styles.h"

namespace vek::qt {

// Stores the values in a gap buffer, so that edits close to each other move few elements, and
// passes each change on to the view. ListModel edits items_ first, then shifts selection_, and
// after that either marks itself dirty while redraw is off or updates shown_, the copy kept for
// the view. announced_ holds the row last told to assistive technology and is shifted apart from
// selection_. setRedraw(true) brings the view up to date in one step through showItems.
void ItemValues::moveGap(size_t i) {
  if (i < gapAt_) {
    std::copy_backward(values_.begin() + std::ptrdiff_t(i),
                       values_.begin() + std::ptrdiff_t(gapAt_),
                       values_.begin() + std::ptrdiff_t(gapAt_ + gapLength_));
  } else if (i > gapAt_) {
    std::copy(values_.begin() + std::ptrdiff_t(gapAt_ + gapLength_),
              values_.begin() + std::ptrdiff_t(i + gapLength_),
              values_.begin() + std::ptrdiff_t(gapAt_));
  }
  gapAt_ = i;
}

void ItemValues::insert(size_t i, uint32_t value) {
  moveGap(i);
  // The gap is refilled only when it is used up, by an eighth of the size plus 16: 800 items get
  // 116 free slots, so a run of insertions seldom has to enlarge the vector.
  if (gapLength_ == 0) {
    size_t grow = size() / 8 + 16;
    values_.insert(values_.begin() + std::ptrdiff_t(gapAt_), grow, 0);
    gapLength_ = grow;
  }
  values_[gapAt_] = value;
  ++gapAt_;
  --gapLength_;
}

void ItemValues::erase(size_t i) {
  // With the gap moved to i, the erased value is the first one after it, and widening the gap by
  // one swallows it. The vector itself does not shrink.
  moveGap(i);
  ++gapLength_;
}

void ItemValues::clear() {
  values_.clear();
  gapAt_ = 0;
  gapLength_ = 0;
}

void ItemValues::assign(std::vector<uint32_t> values) {
  values_ = std::move(values);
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
  // An index out of range, such as -1, appends.
  if (index < 0 || index > n) index = n;
  items_.insert(static_cast<size_t>(index), value);
  if (selection_ >= index) ++selection_;
  if (!redraw_) {
    dirty_ = true;
    // An item inserted at or above the remembered top pushes it down, so the same item stays on
    // top. In an empty list n is 0 and the top stays 0.
    if (index <= pendingTop_ && pendingTop_ < n) ++pendingTop_;
    return index;
  }
  shown_.insert(shown_.begin() + index, value);
  if (announced_ >= index) ++announced_;
  ++viewUpdates_;
  view_->itemsChanged();
  view_->announceRows(QAccessibleTableModelChangeEvent::RowsInserted, index, index);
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
  // The items above the top one move up with it: the items in view stay where the user sees them.
  int top = view_->topRow();
  // Announced while the row is still in shown_; the erase below gives its index to the next item.
  if (announced_ == index) {
    view_->announceItem(QAccessible::SelectionRemove, index);
    announced_ = -1;
  } else if (announced_ > index) {
    --announced_;
  }
  shown_.erase(shown_.begin() + index);
  ++viewUpdates_;
  view_->itemsChanged();
  view_->announceRows(QAccessibleTableModelChangeEvent::RowsRemoved, index, index);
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

// Keeps the items that match kept in order, in one pass. A value of kept that is not found ahead
// stops the matching, and the items after it go. With 5, 7, 9, 7 and kept 7, 9, the last 7 goes
// too; a top of 2 becomes 1, so 9 stays on top.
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
    if (static_cast<int>(i) < top) ++newTop;
    left.push_back(value);
  }
  // Nothing was dropped, so the view is neither reset nor repainted.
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

// The new items replace the old at once: a selected item that went leaves the selection before
// the list is read afresh, as a stock list that is cleared tells it.
void ListModel::showItems() {
  if (announced_ >= 0 && selection_ < 0) {
    view_->announceItem(QAccessible::SelectionRemove, announced_);
  }
  announced_ = selection_;
  shown_ = items_.toVector();
  ++viewUpdates_;
  view_->itemsChanged();
  view_->announceRows(QAccessibleTableModelChangeEvent::ModelReset);
  // Only after itemsChanged has set the new scroll range, since the bar clamps a value to the
  // range it has.
  view_->setTopRow(pendingTop_);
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
  if (index < 0 || index >= count()) return ListBox::kErrorValue;
  return items_[static_cast<size_t>(index)];
}

// -1 clears the selection. The dialog is not notified, unlike in userSelects. With redraw off the
// index is only stored, and setRedraw announces it later.
bool ListModel::select(int index) {
  if (index < -1 || index >= count()) return false;
  selection_ = index;
  if (redraw_) showSelection(true);
  return true;
}

void ListModel::showSelection(bool scroll) {
  if (scroll && selection_ >= 0) view_->ensureVisible(selection_);
  view_->viewport()->update();
  announceSelection();
}

// As a stock list tells a new current item: it joins the selection, the one before leaves it,
// and the focus moves to it while the list has the focus.
void ListModel::announceSelection() {
  int now = shownSelection();
  int before = announced_;
  announced_ = now;
  if (now == before) return;
  if (now >= 0) view_->announceItem(QAccessible::SelectionAdd, now);
  // A row beyond the present items can no longer be announced.
  if (before >= 0 && before < shownCount()) {
    view_->announceItem(QAccessible::SelectionRemove, before);
  }
  if (now >= 0 && view_->hasFocus()) view_->announceItem(QAccessible::Focus, now);
}

void ListModel::setRedraw(bool on) {
  if (on == redraw_) return;
  if (!on) {
    // Taken while redraw_ is still true, because topIndex asks the view only then.
    pendingTop_ = topIndex();
    redraw_ = false;
    view_->setUpdatesEnabled(false);
    return;
  }
  redraw_ = true;
  if (dirty_) {
    dirty_ = false;
    showItems();
  } else {
    announceSelection();
  }
  view_->setUpdatesEnabled(true);
}

int ListModel::topIndex() const {
  return redraw_ ? view_->topRow() : pendingTop_;
}

void ListModel::userSelects(int row) {
  // While changes are pending, the rows on screen may not match items_, so a click could pick the
  // wrong item. The second test keeps a drag within one row from notifying again and again.
  if (dirty_ || row == selection_) return;
  selection_ = row;
  showSelection(true);
  ControlEntry* e = dialog_->find(id_);
  if (e != nullptr && (e->tpl.style & style::kNotify)) dialog_->notify(id_, Notify::selChange);
}

}  // namespace vek::qt
