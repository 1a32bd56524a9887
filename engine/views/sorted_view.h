// SortedView: every row of a parent row set in a new order, kept as a list of parent row numbers.
// The order is by the parent's properties in its column order (each ascending unless marked
// descending), then by parent row number. Built once by a merge sort and then maintained by the
// parent's change notices. Row sets built over a sorted view are not told of changes beneath it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/views/row_map_view.h"

namespace vek {

class SortedView : public RowMapView {
 public:
  // The properties of parent that descending has (when given) sort in descending order.
  explicit SortedView(RowSet* parent, RowSet* descending = nullptr);

  // Compares property by property in the parent's column order, descending ones reversed; a
  // property other lacks counts as its empty value.
  int compareRows(RowIndex row, const RowHandle& other) override;
  // None: views over a sorted view are not told of changes beneath it.
  std::unique_ptr<ChangeNotice> prepareChange(const ChangeNotice& notice) override;
  void applyChange(const ChangeNotice& notice) override;
  // The parent's column list changed: the descending flags are resolved again by property id
  // before the next comparison. The rows keep their order until a change moves them.
  void innerStructureChanged() override;

  // True when parent row a sorts strictly before parent row b, the row number breaking ties.
  bool precedes(RowIndex a, RowIndex b);

  // The highest property position that has decided the order of two rows; the number of
  // positions once rows compared equal on all of them, and after any change; -1 before any
  // comparison. A change of a property past it cannot change the order, unless it is the number
  // of positions: rows tied on all of them are ordered by the properties the parent gains later.
  int16_t deepestKey() const { return deepestKey_; }
  bool descendingAt(int16_t position) const {
    return position >= 0 && static_cast<size_t>(position) < descending_.size() &&
           descending_[position] != 0;
  }

 private:
  // Nothing changes while the keys are cached (one sort, or one comparison), so the owner's row
  // count is taken once, and a key's value stays in its buffer for as long as the same row is
  // compared again (a merge keeps one side while it takes from the other).
  struct Key {
    PropHandler* handler;
    RowSet* owner;
    RowIndex ownerRows;
    ValueBuffer value;
    RowIndex valueRow = -1;  // the owner row whose value the buffer holds; -1 for none
  };

  // The parent's handler and column owner of every property position, for the sort.
  void fillKeyCache();
  // For a sort whose first key is a text: each parent row's first eight bytes of it, upper-cased
  // and packed, so that most comparisons are decided by one comparison of two numbers; only rows
  // whose prefixes are equal read their values.
  void fillPrefixes();
  void sort(RowIndex* a, RowIndex* b, size_t count);
  void compareAndSwap(RowIndex* a, size_t i, size_t j);
  // The outcome of precedes once key position key has compared a against b as result (not 0).
  bool decided(size_t key, int result);
  // The first position whose row does not sort below parent row p (rows before it compare below).
  RowIndex placeFor(RowIndex p);
  // Puts parent row p back in order after its values changed.
  void reposition(RowIndex p);
  int16_t positionCount() { return handlerCount(); }
  // After a change of the parent's column list: the flags by the parent's new positions, and
  // every property counted as one that may decide the order.
  void resolveIfStale() {
    if (stale_) resolvePositions();
  }
  void resolvePositions();

  // Whether a change at the position can move a row. Rows that tied on every position measured
  // are ordered by positions added since, so those may decide too.
  bool mayDecide(int16_t position) const {
    return position <= deepestKey_ || deepestKey_ >= measuredPositions_;
  }

  std::vector<uint8_t> descending_;
  std::vector<int16_t> descendingIds_;
  bool stale_ = false;
  std::vector<Key> keyCache_;       // while sorting only
  std::vector<uint64_t> prefixes_;  // while sorting only, by parent row; empty when not a text
  int16_t deepestKey_ = -1;
  // The number of positions there were when deepestKey was last found.
  int16_t measuredPositions_ = 0;
};

}  // namespace vek
