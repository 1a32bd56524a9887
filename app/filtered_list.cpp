/*
 * Keeps a list box filled with the display rows that pass both a typed text and a bit mask. A new
 * view is first mapped to the indexed data rows, then its filter bits are read and counted, and
 * only then are items worked out. Texts go through the word index, whose data rows are turned into
 * display rows when the two views differ. Items stay in ascending order throughout, which the
 * narrowing and the lookups by value depend on.
 */
#include "app/filtered_list.h"

#include <algorithm>

#include "app/row_values.h"
#include "engine/core/property.h"

namespace vek {

FilteredList::FilteredList(const ListBox& listBox, const View& searchProps, const View& dataView,
                           std::unique_ptr<WordIndex> index, std::string_view filterName,
                           uint16_t filterMask)
    : listBox_(listBox),
      searchProps_(searchProps),
      dataView_(dataView),
      index_(std::move(index)),
      filterName_(filterName),
      filterMask_(filterMask) {
  buildInitials();
  setView(dataView);
}

void FilteredList::buildInitials() {
  if (index_ == nullptr) index_ = std::make_unique<WordIndex>(dataView_, searchProps_);
}

void FilteredList::setView(const View& view) {
  // The steps below all read displayView_, and the item building reads the map and the bits by
  // display row, so both must be renewed before the items are.
  displayView_ = view;
  mapDisplayRows();
  readFilterBits();
  countAvailable();
  showAfresh(std::string(prefix_));
}

void FilteredList::refill() {
  showAfresh({});
}

void FilteredList::showAfresh(std::string_view text) {
  prefix_ = std::string(text);
  itemsFor(prefix_, items_);
  listBox_.setItems(items_);
}

void FilteredList::applyPrefix(std::string_view text) {
  // A text that does not extend the prefix (a character deleted or replaced) is a refill
  // followed by narrowing to it.
  if (!text.starts_with(prefix_)) {
    // With "AB" in force, "AC" or "A" comes here, while "ABC" goes on to narrow.
    showAfresh(text);
    return;
  }
  if (text == prefix_) return;
  prefix_ = std::string(text);
  // A longer text mostly keeps a part of the items: the list box deletes the others. One that
  // brings rows of its own (its first word after a character that stood for its class alone)
  // replaces them, keeping the selected item when it stays.
  before_.swap(items_);
  itemsFor(prefix_, items_);
  // This test needs both lists ascending. From 2, 5, 9 to 2, 9 the box only deletes; to 2, 7 it is
  // refilled, as 7 was not there.
  if (std::includes(before_.begin(), before_.end(), items_.begin(), items_.end())) {
    listBox_.retainItems(items_);
    // Items that all stay still draw what the longer text matches in them.
    if (items_.size() == before_.size()) listBox_.invalidate();
    return;
  }
  // The selection is taken as a row value before the refill, because its position may differ among
  // the new items.
  int selected = listBox_.selection();
  uint32_t value = selected >= 0 ? listBox_.itemData(selected) : 0;
  listBox_.setItems(items_);
  if (selected >= 0) listBox_.setSelection(itemOf(value));
}

void FilteredList::setFilter(std::string_view name, uint16_t mask) {
  if (name == filterName_ && mask == filterMask_) return;
  bool otherProperty = name != filterName_;
  filterName_ = std::string(name);
  filterMask_ = mask;
  // The bits depend on the property alone, so a change of mask reuses them; the count depends on
  // both.
  if (otherProperty) readFilterBits();
  countAvailable();
  showAfresh(std::string(prefix_));
}

void FilteredList::itemsFor(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  if (text.empty()) {
    auto rows = static_cast<uint32_t>(displayView_.rowCount());
    out.reserve(rows);
    for (uint32_t row = 0; row < rows; ++row) {
      if (passes(row)) out.push_back(row);
    }
    return;
  }
  index_->rowsMatching(text, matched_);
  const std::vector<uint32_t>* rows = &matched_;
  if (!sameRows_) {
    shown_.clear();
    for (uint32_t d : matched_) {
      // One data row may stand in several display rows, or in none.
      for (uint32_t i = displayStart_[d]; i < displayStart_[d + 1]; ++i) {
        shown_.push_back(displayRows_[i]);
      }
    }
    // Going through data rows yields display rows out of order, so they are sorted before they
    // become items.
    sortDistinct(shown_, static_cast<uint32_t>(displayView_.rowCount()));
    rows = &shown_;
  }
  out.reserve(rows->size());
  for (uint32_t row : *rows) {
    if (passes(row)) out.push_back(row);
  }
}

void FilteredList::mapDisplayRows() {
  sameRows_ = displayView_.rowSet() == dataView_.rowSet();
  dataRowOfDisplay_.clear();
  displayStart_.clear();
  displayRows_.clear();
  if (sameRows_) return;

  const RowIndex shown = displayView_.rowCount();
  const auto dataRows = static_cast<size_t>(dataView_.rowCount());
  dataRowOfDisplay_.resize(static_cast<size_t>(shown));
  // Counts are kept one place up so that summing turns them into starts. Display rows showing data
  // rows 2, 0, 2 of three give 0, 1, 0, 2, then 0, 1, 1, 3, and displayRows_ becomes 1, 0, 2.
  displayStart_.assign(dataRows + 1, 0);
  for (RowIndex i = 0; i < shown; ++i) {
    RowIndex d = dataView_.indexOf(displayView_.rowAt(i));
    dataRowOfDisplay_[static_cast<size_t>(i)] = d;
    if (d >= 0 && static_cast<size_t>(d) < dataRows) ++displayStart_[static_cast<size_t>(d) + 1];
  }
  for (size_t d = 0; d < dataRows; ++d) displayStart_[d + 1] += displayStart_[d];
  displayRows_.resize(displayStart_[dataRows]);
  // A moving copy of the starts, so that displayStart_ itself stays intact.
  std::vector<uint32_t> next(displayStart_.begin(), displayStart_.end() - 1);
  for (RowIndex i = 0; i < shown; ++i) {
    RowIndex d = dataRowOfDisplay_[static_cast<size_t>(i)];
    // Must skip the same rows as the counting pass, or the groups would overrun their places.
    if (d >= 0 && static_cast<size_t>(d) < dataRows) {
      displayRows_[next[static_cast<size_t>(d)]++] = static_cast<uint32_t>(i);
    }
  }
}

void FilteredList::readFilterBits() {
  filterBits_.clear();
  // Bits left empty let every row pass.
  if (filterName_.empty()) return;
  std::vector<int32_t> values = intsInRowOrder(displayView_, IntProperty(filterName_).id());
  filterBits_.resize(values.size());
  // Only the low 16 bits survive: 0x10002 is kept as 2, and 0x10000 as 0, which passes whatever
  // the mask.
  std::transform(values.begin(), values.end(), filterBits_.begin(),
                 [](int32_t v) { return static_cast<uint16_t>(v); });
}

void FilteredList::countAvailable() {
  const auto rows = static_cast<uint32_t>(displayView_.rowCount());
  available_ = 0;
  for (uint32_t row = 0; row < rows; ++row) available_ += passes(row);
}

RowIndex FilteredList::dataRowOf(uint32_t itemValue) const {
  if (itemValue >= static_cast<uint32_t>(displayView_.rowCount())) return -1;
  if (sameRows_) return static_cast<RowIndex>(itemValue);
  return dataRowOfDisplay_[itemValue];
}

RowIndex FilteredList::firstDisplayRowOf(RowIndex dataRow) const {
  if (dataRow < 0 || dataRow >= dataView_.rowCount()) return -1;
  if (sameRows_) return dataRow < displayView_.rowCount() ? dataRow : -1;
  auto d = static_cast<size_t>(dataRow);
  if (displayStart_[d] == displayStart_[d + 1]) return -1;
  // Each group was filled in ascending display order, so its first entry is the topmost row.
  return static_cast<RowIndex>(displayRows_[displayStart_[d]]);
}

int FilteredList::itemOf(uint32_t value) const {
  // In items 2, 5, 9 the value 5 is found at position 1, while 6 lands on 9 and gives -1.
  auto at = std::lower_bound(items_.begin(), items_.end(), value);
  if (at == items_.end() || *at != value) return -1;
  return static_cast<int>(at - items_.begin());
}

}  // namespace vek
