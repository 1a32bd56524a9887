/*
 * Redirects row access through a list of parent row numbers: a row number is translated by
 * parentRow and the call is passed to the parent with the result, so stacked views resolve step by
 * step. Rows past the list end the chain with -1 or an empty value.
 */
#include "engine/views/row_map_view.h"

#include "engine/core/view.h"

namespace vek {

RowMapView::RowMapView(RowSet* parent, bool identity) : DerivedRowSet(parent) {
  if (!identity) return;
  RowIndex rows = parent->rowCount();
  rowMap_.resize(static_cast<size_t>(rows));
  for (RowIndex i = 0; i < rows; ++i) rowMap_[i] = i;
  // The identity map is its own inverse, so a copy serves without a rebuild.
  reverseMap_ = rowMap_;
}

int RowMapView::compareRows(RowIndex row, const RowHandle& other) {
  RowIndex mapped = parentRow(row);
  // Past the map the base comparison reads every column as its empty value.
  return mapped >= 0 ? inner()->compareRows(mapped, other) : RowSet::compareRows(row, other);
}

RowIndex RowMapView::mapRow(RowIndex row, RowSet* target) {
  if (target == this) return row;
  RowIndex mapped = parentRow(row);
  return mapped >= 0 ? inner()->mapRow(mapped, target) : -1;
}

bool RowMapView::getCell(RowIndex row, int16_t propId, ValueBuffer& out) {
  RowIndex mapped = parentRow(row);
  if (mapped >= 0) return inner()->getCell(mapped, propId, out);
  int16_t column = findHandler(propId, false);
  // False means the property is not shown; a shown property of an unmapped row still succeeds,
  // with its default.
  if (column < 0) return false;
  handlerAt(column)->defaultValue(out);
  return true;
}

void RowMapView::rebuildReverseMap() {
  // With three parent rows and rowMap {2, 0}, the result is {1, -1, 0}.
  reverseMap_.assign(static_cast<size_t>(inner()->rowCount()), -1);
  for (size_t k = 0; k < rowMap_.size(); ++k) {
    RowIndex p = rowMap_[k];
    if (p >= 0 && static_cast<size_t>(p) < reverseMap_.size()) {
      reverseMap_[p] = static_cast<RowIndex>(k);
    }
  }
}

int16_t RowMapView::addColumn(int16_t propId, std::unique_ptr<PropHandler>) {
  // The handler made here only proved the type letter; the parent makes its own.
  return inner()->findHandler(propId, true);
}

}  // namespace vek
