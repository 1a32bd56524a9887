// RowMapView: the base of sorted views and selections, a derived row set whose rows are a list of
// parent row numbers. It is read-only: inserting, removing, moving and writing through it are
// ignored; changes are made to the parent, and the view follows them through its change notices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/derived_row_set.h"

namespace vek {

class RowMapView : public DerivedRowSet {
 public:
  // The parent's compareRows for the row's parent row.
  int compareRows(RowIndex row, const RowHandle& other) override;
  RowIndex mapRow(RowIndex row, RowSet* target) override;
  RowIndex rowCount() override { return static_cast<RowIndex>(rowMap_.size()); }
  void insertRows(RowIndex, const RowHandle&, RowIndex) override {}
  void removeRows(RowIndex, RowIndex) override {}
  void moveRow(RowIndex, RowIndex) override {}
  // The parent's cell of the row's parent row. A row past the map (possible for a view built over
  // a sorted view, which is not told of changes beneath it) reads as the property's empty value.
  bool getCell(RowIndex row, int16_t propId, ValueBuffer& out) override;
  void setCell(RowIndex, int16_t, const ValueBuffer&) override {}
  void setRow(RowIndex, const RowHandle&) override {}
  void setRowCount(int64_t) override {}

  // reverseMap := one entry per parent row, -1 unless the parent row is in the view, where it
  // holds the row's position in the view.
  void rebuildReverseMap();

  // The parent row of a row of this view, or -1 for a row past the map.
  RowIndex parentRow(RowIndex row) const {
    return row >= 0 && static_cast<size_t>(row) < rowMap_.size() ? rowMap_[row] : -1;
  }

 protected:
  // With identity, every parent row in parent order (sorted views start from it); else empty.
  RowMapView(RowSet* parent, bool identity);

  // A column is made in the parent, which fills it for every one of its rows.
  int16_t addColumn(int16_t propId, std::unique_ptr<PropHandler> handler) override;

  // The position in rowMap of parent row p, or -1; reads past the reverse map give -1.
  RowIndex positionOf(RowIndex parentRow) const {
    return parentRow >= 0 && static_cast<size_t>(parentRow) < reverseMap_.size()
               ? reverseMap_[parentRow]
               : -1;
  }

  std::vector<RowIndex> rowMap_;
  std::vector<RowIndex> reverseMap_;
};

// Parent row renumbering after the parent's moveRow (from, to): the moved row ends at to - 1 when
// moving down, at to otherwise, and the rows in between close up behind it.
struct RowMove {
  RowMove(RowIndex from, RowIndex to) : from(from), target(to > from ? to - 1 : to) {}

  bool changesNothing() const { return from == target; }
  // The new number of a parent row that was p.
  RowIndex renumber(RowIndex p) const {
    if (p == from) return target;
    if (from < target && p > from && p <= target) return p - 1;
    if (target < from && p >= target && p < from) return p + 1;
    return p;
  }

  RowIndex from;
  RowIndex target;
};

}  // namespace vek
