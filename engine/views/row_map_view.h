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
  int compareRows(int16_t row, const RowHandle& other) override;
  int16_t mapRow(int16_t row, RowSet* target) override;
  int16_t rowCount() override { return static_cast<int16_t>(rowMap_.size()); }
  void insertRows(int16_t, const RowHandle&, int16_t) override {}
  void removeRows(int16_t, int16_t) override {}
  void moveRow(int16_t, int16_t) override {}
  // The parent's cell of the row's parent row. A row past the map (possible for a view built over
  // a sorted view, which is not told of changes beneath it) reads as the property's empty value.
  bool getCell(int16_t row, int16_t propId, ValueBuffer& out) override;
  void setCell(int16_t, int16_t, const ValueBuffer&) override {}
  void setRow(int16_t, const RowHandle&) override {}
  void setRowCount(int) override {}

  // reverseMap := one entry per parent row, -1 unless the parent row is in the view, where it
  // holds the row's position in the view.
  void rebuildReverseMap();

  // The parent row of a row of this view, or -1 for a row past the map.
  int16_t parentRow(int16_t row) const {
    return row >= 0 && static_cast<size_t>(row) < rowMap_.size() ? rowMap_[row] : -1;
  }

 protected:
  // With identity, every parent row in parent order (sorted views start from it); else empty.
  RowMapView(RowSet* parent, bool identity);

  // A column is made in the parent, which fills it for every one of its rows.
  int16_t addColumn(int16_t propId, std::unique_ptr<PropHandler> handler) override;

  // The position in rowMap of parent row p, or -1; reads past the reverse map give -1.
  int16_t positionOf(int16_t parentRow) const {
    return parentRow >= 0 && static_cast<size_t>(parentRow) < reverseMap_.size()
               ? reverseMap_[parentRow]
               : -1;
  }

  std::vector<int16_t> rowMap_;
  std::vector<int16_t> reverseMap_;
};

// Parent row renumbering after the parent's moveRow (from, to): the moved row ends at to - 1 when
// moving down, at to otherwise, and the rows in between close up behind it.
struct RowMove {
  RowMove(int16_t from, int16_t to)
      : from(from), target(to > from ? static_cast<int16_t>(to - 1) : to) {}

  bool changesNothing() const { return from == target; }
  // The new number of a parent row that was p.
  int16_t renumber(int16_t p) const {
    if (p == from) return target;
    if (from < target && p > from && p <= target) return static_cast<int16_t>(p - 1);
    if (target < from && p >= target && p < from) return static_cast<int16_t>(p + 1);
    return p;
  }

  int16_t from;
  int16_t target;
};

}  // namespace vek
