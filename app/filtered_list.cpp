#include "app/filtered_list.h"

#include "app/text_class.h"
#include "engine/core/property.h"

namespace vek {

FilteredList::FilteredList(const ListBox& listBox, const View& searchProps, const View& dataView)
    : listBox_(listBox), searchProps_(searchProps), dataView_(dataView) {
  for (int16_t p = 0; p < searchProps_.propertyCount(); ++p) {
    searchIds_.push_back(searchProps_.propertyAt(p));
  }
  SetView(dataView);
}

void FilteredList::SetView(const View& view) {
  displayView_ = view;
  passingKnown_ = false;
  std::string kept = prefix_;
  Refill();
  ApplyPrefix(kept);
}

void FilteredList::Refill() {
  if (!passingKnown_) {
    rowsPassingFilter(passing_);
    passingKnown_ = true;
  }
  items_ = passing_;
  showItems();
  prefix_.clear();
  narrowed_.clear();
}

void FilteredList::showItems() {
  listBox_.resetContent();
  listBox_.setRedraw(false);
  for (uint32_t item : items_) listBox_.addItem(item);
  listBox_.setRedraw(true);
  listBox_.invalidate(true);
}

void FilteredList::rowsPassingFilter(std::vector<uint32_t>& out) const {
  out.clear();
  RowIndex rows = displayView_.rowCount();
  out.reserve(static_cast<size_t>(rows));
  if (filterName_.empty()) {
    for (RowIndex i = 0; i < rows; ++i) out.push_back(static_cast<uint32_t>(i));
    return;
  }
  // Each row's filter value straight from the row set: the rows are all in range, so this is
  // the integer read of a ValueRef without its row check (a missing property reads as 0).
  IntProperty filter(filterName_);
  RowSet* rowSet = displayView_.rowSet();
  ValueBuffer value;
  for (RowIndex i = 0; i < rows; ++i) {
    int32_t stored = rowSet->getCell(i, filter.id(), value) ? value.get<int32_t>() : 0;
    auto bits = static_cast<uint16_t>(stored);
    if (bits == 0 || (bits & filterMask_) != 0) out.push_back(static_cast<uint32_t>(i));
  }
}

void FilteredList::BuildInitials() {
  auto rows = static_cast<size_t>(dataView_.rowCount());
  if (firstMask_.size() == rows && secondMask_.size() == rows) return;
  firstMask_.assign(rows, 0);
  secondMask_.assign(rows, 0);
  ValueBuffer value;
  for (int16_t p = 0; p < searchProps_.propertyCount(); ++p) {
    int16_t propId = searchProps_.propertyAt(p);
    for (size_t j = 0; j < rows; ++j) {
      value.clear();
      if (!ValueRef(dataView_[static_cast<RowIndex>(j)], propId).getRaw(value)) continue;
      int pos = 1;
      for (char byte : value.bytes()) {
        int k = ClassCode(static_cast<uint8_t>(byte));
        if (k == 0) {
          pos = 1;
          continue;
        }
        if (pos == 1) firstMask_[j] |= uint32_t{1} << k;
        if (pos == 2) secondMask_[j] |= uint32_t{1} << k;
        ++pos;
      }
    }
  }
}

RowIndex FilteredList::dataRowOf(uint32_t itemValue) const {
  if (itemValue >= static_cast<uint32_t>(displayView_.rowCount())) return -1;
  auto row = static_cast<RowIndex>(itemValue);
  if (displayView_.rowSet() == dataView_.rowSet()) return row;
  return dataView_.indexOf(displayView_.rowAt(row));
}

bool FilteredList::matches(RowIndex row, std::string_view text) const {
  // Each value read from the row set into one buffer and tested as it would read upper-cased (a
  // property dataView lacks reads as an empty text, which holds no non-empty text).
  RowSet* rowSet = dataView_.rowSet();
  for (int16_t propId : searchIds_) {
    if (!rowSet->getCell(row, propId, value_)) continue;
    if (containsAtWordStartUpper(value_.bytes(), text)) return true;
  }
  return false;
}

bool FilteredList::keepsRow(RowIndex j, std::string_view text) const {
  if (j < 0 || static_cast<size_t>(j) >= firstMask_.size() || text.empty()) return false;
  uint32_t firstBit = uint32_t{1} << ClassCode(static_cast<uint8_t>(text[0]));
  if ((firstMask_[static_cast<size_t>(j)] & firstBit) == 0) return false;
  if (text.size() == 1) return true;
  uint32_t secondBit = uint32_t{1} << ClassCode(static_cast<uint8_t>(text[1]));
  return (secondMask_[static_cast<size_t>(j)] & secondBit) != 0 && matches(j, text);
}

bool FilteredList::restoreNarrowed(std::string_view text) {
  // A row kept for a prefix is kept for every shorter one, so narrowing the refilled list by text
  // leaves exactly the items text left when the list went through it.
  for (size_t i = 0; i < narrowed_.size(); ++i) {
    if (narrowed_[i].prefix != text) continue;
    items_ = narrowed_[i].items;
    narrowed_.resize(i + 1);
    showItems();
    prefix_ = std::string(text);
    return true;
  }
  return false;
}

void FilteredList::ApplyPrefix(std::string_view text) {
  if (!text.starts_with(prefix_) && !restoreNarrowed(text)) Refill();
  if (text == prefix_) return;
  prefix_ = std::string(text);
  BuildInitials();

  // From the last item to the first, so that the indices still to visit do not move.
  listBox_.setRedraw(false);
  size_t kept = items_.size();
  for (size_t item = items_.size(); item-- > 0;) {
    if (keepsRow(dataRowOf(items_[item]), text)) {
      items_[--kept] = items_[item];
    } else {
      listBox_.deleteItem(static_cast<int>(item));
    }
  }
  items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(kept));
  narrowed_.push_back(Narrowed{prefix_, items_});
  listBox_.invalidate(true);
  listBox_.setRedraw(true);
}

void FilteredList::SetFilter(std::string_view name, uint16_t mask) {
  if (name == filterName_ && mask == filterMask_) return;
  filterName_ = std::string(name);
  filterMask_ = mask;
  passingKnown_ = false;
  std::string kept = prefix_;
  Refill();
  ApplyPrefix(kept);
}

}  // namespace vek
