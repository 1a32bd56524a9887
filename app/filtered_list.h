// FilteredList binds one owner-drawn list box to a view: each item's 32-bit value is the index of
// a row of the display view, items stand in increasing row order, and the list narrows to rows
// with a word starting with a typed prefix (in any search property) and, optionally, to rows
// whose platform bits meet a mask. The list box belongs to the dialog; the views are shared.
//
// The list keeps the item values it has given the list box, so that every decision is made
// without asking the window (and a list on a dialog without a window works the same, with
// nothing to show). Like the word-start masks, what it learns about the rows is kept for the run,
// as the directory never changes while it is shown: the rows that pass the platform filter (until
// the view or the filter changes), and the items of every prefix on the way to the current one, so
// that deleting letters brings back the shorter prefix's items without narrowing again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value_buffer.h"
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
  RowIndex dataRowOf(uint32_t itemValue) const;

  ListBox& listBox() { return listBox_; }
  const View& searchProps() const { return searchProps_; }
  const View& dataView() const { return dataView_; }
  const View& displayView() const { return displayView_; }
  const std::string& prefix() const { return prefix_; }
  const std::string& filterName() const { return filterName_; }
  uint16_t filterMask() const { return filterMask_; }
  // The item values the list box holds, in item order.
  const std::vector<uint32_t>& items() const { return items_; }

 private:
  // A prefix the list was narrowed by since the last refill, and the items it left.
  struct Narrowed {
    std::string prefix;
    std::vector<uint32_t> items;
  };

  // Every row of the display view that passes the platform filter, in order.
  void rowsPassingFilter(std::vector<uint32_t>& rows) const;
  // Whether an item showing row j of dataView stays for text (upper case, not empty): the mask of
  // its first character, then of its second, then the exact test.
  bool keepsRow(RowIndex j, std::string_view text) const;
  // The exact test: some search property of dataView's row holds text at a word start.
  bool matches(RowIndex row, std::string_view text) const;
  // Puts back the items of text when the list was narrowed by it since the last refill.
  bool restoreNarrowed(std::string_view text);
  // Makes the list box hold exactly items_.
  void showItems();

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

  std::vector<uint32_t> items_;
  // The rows a refill lists, once read for the current view and filter.
  std::vector<uint32_t> passing_;
  bool passingKnown_ = false;
  // The prefixes since the last refill, each extending the one before; the last is prefix_.
  std::vector<Narrowed> narrowed_;
  // The property ids of searchProps, in order (the list of properties never changes).
  std::vector<int16_t> searchIds_;
  // Where the exact test reads each value; kept so that its block serves every read.
  mutable ValueBuffer value_;
};

}  // namespace vek
