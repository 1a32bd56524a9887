#include "engine/views/row_map_view.h"

#include "engine/core/view.h"

namespace vek {

RowMapView::RowMapView(RowSet* parent, bool identity) : DerivedRowSet(parent) {
  if (!identity) return;
  int16_t rows = parent->rowCount();
  rowMap_.resize(static_cast<size_t>(rows));
  for (int16_t i = 0; i < rows; ++i) rowMap_[i] = i;
  reverseMap_ = rowMap_;
}

int RowMapView::compareRows(int16_t row, const RowHandle& other) {
  int16_t mapped = parentRow(row);
  // Past the map the base comparison reads every column as its empty value.
  return mapped >= 0 ? inner()->compareRows(mapped, other) : RowSet::compareRows(row, other);
}

int16_t RowMapView::mapRow(int16_t row, RowSet* target) {
  if (target == this) return row;
  int16_t mapped = parentRow(row);
  return mapped >= 0 ? inner()->mapRow(mapped, target) : -1;
}

bool RowMapView::getCell(int16_t row, int16_t propId, ValueBuffer& out) {
  int16_t mapped = parentRow(row);
  if (mapped >= 0) return inner()->getCell(mapped, propId, out);
  int16_t column = findHandler(propId, false);
  if (column < 0) return false;
  handlerAt(column)->defaultValue(out);
  return true;
}

void RowMapView::rebuildReverseMap() {
  reverseMap_.assign(static_cast<size_t>(inner()->rowCount()), -1);
  for (size_t k = 0; k < rowMap_.size(); ++k) {
    int16_t p = rowMap_[k];
    if (p >= 0 && static_cast<size_t>(p) < reverseMap_.size()) {
      reverseMap_[p] = static_cast<int16_t>(k);
    }
  }
}

int16_t RowMapView::addColumn(int16_t propId, std::unique_ptr<PropHandler>) {
  // The handler made here only proved the type letter; the parent makes its own.
  return inner()->findHandler(propId, true);
}

}  // namespace vek
