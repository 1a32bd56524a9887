#include "app/filtered_list.h"

#include "app/text_class.h"
#include "engine/core/property.h"
#include "platform/platform.h"

namespace vek {

FilteredList::FilteredList(const ListBox& listBox, const View& searchProps, const View& dataView)
    : listBox_(listBox), searchProps_(searchProps), dataView_(dataView) {
  SetView(dataView);
}

void FilteredList::SetView(const View& view) {
  displayView_ = view;
  std::string kept = prefix_;
  Refill();
  ApplyPrefix(kept);
}

void FilteredList::Refill() {
  listBox_.resetContent();
  listBox_.setRedraw(false);
  int16_t rows = displayView_.rowCount();
  if (filterName_.empty()) {
    for (int16_t i = 0; i < rows; ++i) listBox_.addItem(static_cast<uint32_t>(i));
  } else {
    IntProperty filter(filterName_);
    for (int16_t i = 0; i < rows; ++i) {
      auto bits = static_cast<uint16_t>(displayView_[i][filter].asInt());
      if (bits == 0 || (bits & filterMask_) != 0) listBox_.addItem(static_cast<uint32_t>(i));
    }
  }
  listBox_.setRedraw(true);
  listBox_.invalidate(true);
  prefix_.clear();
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
      if (!ValueRef(dataView_[static_cast<int16_t>(j)], propId).getRaw(value)) continue;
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

int16_t FilteredList::dataRowOf(uint32_t itemValue) const {
  if (itemValue >= static_cast<uint32_t>(displayView_.rowCount())) return -1;
  auto row = static_cast<int16_t>(itemValue);
  if (displayView_.rowSet() == dataView_.rowSet()) return row;
  return dataView_.indexOf(displayView_.rowAt(row));
}

bool FilteredList::matches(int16_t row, std::string_view text) const {
  for (int16_t p = 0; p < searchProps_.propertyCount(); ++p) {
    std::string value = ValueRef(dataView_[row], searchProps_.propertyAt(p)).asString();
    ansiUpper(value);
    if (containsAtWordStart(value, text)) return true;
  }
  return false;
}

void FilteredList::ApplyPrefix(std::string_view text) {
  if (!text.starts_with(prefix_)) Refill();
  if (text == prefix_) return;
  prefix_ = std::string(text);
  BuildInitials();

  uint32_t firstBit = uint32_t{1} << ClassCode(static_cast<uint8_t>(text[0]));
  uint32_t secondBit =
      text.size() > 1 ? uint32_t{1} << ClassCode(static_cast<uint8_t>(text[1])) : 0;
  listBox_.setRedraw(false);
  for (int item = listBox_.count() - 1; item >= 0; --item) {
    int16_t j = dataRowOf(listBox_.itemData(item));
    bool keep = j >= 0 && static_cast<size_t>(j) < firstMask_.size() &&
                (firstMask_[static_cast<size_t>(j)] & firstBit) != 0;
    if (keep && text.size() > 1) {
      keep = (secondMask_[static_cast<size_t>(j)] & secondBit) != 0 && matches(j, text);
    }
    if (!keep) listBox_.deleteItem(item);
  }
  listBox_.invalidate(true);
  listBox_.setRedraw(true);
}

void FilteredList::SetFilter(std::string_view name, uint16_t mask) {
  if (name == filterName_ && mask == filterMask_) return;
  filterName_ = std::string(name);
  filterMask_ = mask;
  std::string kept = prefix_;
  Refill();
  ApplyPrefix(kept);
}

}  // namespace vek
