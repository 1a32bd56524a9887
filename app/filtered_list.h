// FilteredList binds one owner-drawn list box to a view: each item's 32-bit value is the index of
// a row of the display view, items stand in increasing row order, and the list narrows to the
// rows a typed text selects in its search properties and, optionally, to rows whose platform bits
// meet a mask. The list box belongs to the dialog; the views are shared.
//
// The rows a prefix selects come from the word index of dataView (WordIndex, which says how a text
// becomes rows), built once when the list is made. The items of a text do not depend on the texts
// typed before it: every change is worked out afresh from the index, at a cost that follows the
// rows it keeps, and reaches the list box in one batch (a longer text mostly keeps a part of the
// items, which the list box then deletes; one that brings new rows replaces them). The list keeps
// the item values it has given the list box, so that every decision is made without asking the
// window (and a list on a dialog without a window works the same, with nothing to show). What it
// learns about the rows is kept for the run, as the directory never changes while it is shown: the
// display view's rows mapped to rows of dataView (until the view changes), and the platform bits of
// every display row (until the view or the filter's property changes).
//
// The items exist three times, each current at its own moment: items() here, the values this list
// gave the list box; the list box's own (ListModel's items, platform/qt); and what its view draws
// (ListModel's shown rows). A rebuild (a new view, filter or text) works the new items out into
// items() first, while the list box still holds the old ones (a narrowing reads the selection to
// keep from them, and before_ holds the same), then hands them over in one batch; from its return
// on, items() and the list box agree, so that itemOf and the rest answer from items() without
// asking the window. The view draws each batch as it arrives, or, while the list box's redraw is
// off, all of them at once when it comes back on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/word_index.h"
#include "engine/core/view.h"
#include "platform/controls.h"

namespace vek {

class FilteredList {
 public:
  // searchProps lists the properties searched for the prefix (a view without rows); the word index
  // is built over dataView, here, unless the caller has started it already (index, over the same
  // views). The new list shows every row of dataView that passes the platform filter given
  // (setFilter; none with an empty name), so that a list filtered from the start is filled once.
  FilteredList(const ListBox& listBox, const View& searchProps, const View& dataView,
               std::unique_ptr<WordIndex> index = nullptr, std::string_view filterName = {},
               uint16_t filterMask = 0);

  // Shows view (dataView itself, or a view built over it), keeping the prefix in force.
  void setView(const View& view);
  // Rebuilds the items: every row of the display view that passes the platform filter. Empties
  // the prefix.
  void refill();
  // Builds the word index of dataView, once (a large one is built on threads while the list goes
  // on; index().wait() waits for it, as every narrowing does).
  void buildInitials();
  // Narrows to the rows that text (already upper case) selects. A text that does not extend the
  // current prefix refills first.
  void applyPrefix(std::string_view text);
  // Keeps only the rows whose integer property name, in its low 16 bits, is 0 or shares a bit
  // with mask; an empty name filters nothing.
  void setFilter(std::string_view name, uint16_t mask);

  // The row of dataView that an item value (a row of the display view) shows, or -1.
  RowIndex dataRowOf(uint32_t itemValue) const;
  // The first row of the display view that shows row dataRow of dataView, or -1.
  RowIndex firstDisplayRowOf(RowIndex dataRow) const;
  // The position of the item whose value is value, or -1.
  int itemOf(uint32_t value) const;

  ListBox& listBox() { return listBox_; }
  const View& searchProps() const { return searchProps_; }
  const View& dataView() const { return dataView_; }
  const View& displayView() const { return displayView_; }
  const WordIndex& index() const { return *index_; }
  const std::string& prefix() const { return prefix_; }
  const std::string& filterName() const { return filterName_; }
  uint16_t filterMask() const { return filterMask_; }
  // The item values the list box holds, in item order.
  const std::vector<uint32_t>& items() const { return items_; }
  // The rows of the display view that pass the platform filter: the items of the empty text.
  size_t available() const { return available_; }

 private:
  // The display rows that pass the filter and that text selects (every one for an empty text),
  // ascending.
  void itemsFor(std::string_view text, std::vector<uint32_t>& out);
  bool passes(uint32_t displayRow) const {
    if (filterBits_.empty()) return true;
    uint16_t bits = filterBits_[displayRow];
    return bits == 0 || (bits & filterMask_) != 0;
  }
  // Refills and narrows to text at once: the items of text, none selected.
  void showAfresh(std::string_view text);
  // Maps the rows of a new display view to rows of dataView and back.
  void mapDisplayRows();
  // Reads the filter property of every display row.
  void readFilterBits();
  void countAvailable();

  ListBox listBox_;
  View searchProps_;
  View dataView_;
  View displayView_;
  std::string prefix_;
  std::unique_ptr<WordIndex> index_;
  std::string filterName_;
  uint16_t filterMask_ = 0;

  std::vector<uint32_t> items_;
  // Whether the display view's rows are dataView's; else the row of dataView of each display row
  // (-1 for none), and the display rows of data row d, displayRows_[displayStart_[d] ..
  // displayStart_[d + 1]).
  bool sameRows_ = true;
  std::vector<RowIndex> dataRowOfDisplay_;
  std::vector<uint32_t> displayStart_;
  std::vector<uint32_t> displayRows_;
  // The low 16 bits of the filter property of every display row; empty without a filter.
  std::vector<uint16_t> filterBits_;
  size_t available_ = 0;
  // Scratch of itemsFor: the rows of dataView the index gives, and their display rows.
  std::vector<uint32_t> matched_;
  std::vector<uint32_t> shown_;
  // The items before a longer text, as the list box holds them until it has the new ones.
  std::vector<uint32_t> before_;
};

}  // namespace vek
