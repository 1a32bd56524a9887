// FilteredList binds one owner-drawn list box to a view: each item's 32-bit value is the index of
// a row of the display view, items stand in increasing row order, and the list narrows to rows
// with a word starting with a typed prefix (in any search property) and, optionally, to rows
// whose platform bits meet a mask. The list box belongs to the dialog; the views are shared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/view.h"
#include "platform/controls.h"

namespace vek {

class FilteredList {
 public:
  // searchProps lists the properties searched for the prefix (a view without rows); the prefix
  // index is built over dataView. The new list shows every row of dataView.
  FilteredList(const ListBox& listBox, const View& searchProps, const View& dataView);

  // Shows view (dataView itself, or a view built over it), keeping the prefix in force.
  void SetView(const View& view);
  // Rebuilds the items: every row of the display view that passes the platform filter. Empties
  // the prefix.
  void Refill();
  // Builds the word-start masks of every row of dataView, once.
  void BuildInitials();
  // Narrows to the rows with a word that starts with text (already upper case). A text that does
  // not extend the current prefix refills first.
  void ApplyPrefix(std::string_view text);
  // Keeps only the rows whose integer property name, in its low 16 bits, is 0 or shares a bit
  // with mask; an empty name filters nothing.
  void SetFilter(std::string_view name, uint16_t mask);

  // The row of dataView that an item value (a row of the display view) shows, or -1.
  int16_t dataRowOf(uint32_t itemValue) const;

  ListBox& listBox() { return listBox_; }
  const View& searchProps() const { return searchProps_; }
  const View& dataView() const { return dataView_; }
  const View& displayView() const { return displayView_; }
  const std::string& prefix() const { return prefix_; }
  const std::string& filterName() const { return filterName_; }
  uint16_t filterMask() const { return filterMask_; }

 private:
  // The exact test: some search property of dataView's row holds text at a word start.
  bool matches(int16_t row, std::string_view text) const;

  ListBox listBox_;
  View searchProps_;
  View dataView_;
  View displayView_;
  std::string prefix_;
  // One word per row of dataView: bit k of firstMask is set when a word of the row begins with a
  // byte of class k, of secondMask when a word's second byte is of class k.
  std::vector<uint32_t> firstMask_;
  std::vector<uint32_t> secondMask_;
  std::string filterName_;
  uint16_t filterMask_ = 0;
};

}  // namespace vek
