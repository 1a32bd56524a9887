/*
 * Translates column positions through propertyMap_ and passes reads and changes on to the parent
 * row set. shownIds_ is the lasting record of what is listed, and propertyMap_ is worked out from
 * it again when stale_ is set, so code that uses the map has to call resolveIfStale first. Changes
 * that bring in new properties go through findHandler and addColumn, which make the column in the
 * parent before show adds it here.
 */
#include "engine/views/projection.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/error.h"
#include "engine/core/held_value.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/quoted_text.h"
#include "engine/core/view.h"

namespace vek {

Projection::Projection(RowSet* parent, RowSet* list, bool showOthers, RowSet* exclude)
    : DerivedRowSet(parent), listedOnly_(!showOthers) {
  int16_t listed = list->handlerCount();
  for (int16_t i = 0; i < listed; ++i) {
    int16_t propId = list->handlerAt(i)->propId();
    // Properties the parent lacks, repeats and excluded ones are dropped: with parent A, B, C,
    // list C, X, C, A and exclude A, only C is kept.
    if (parent->findHandler(propId, false) < 0) continue;
    if (std::find(shownIds_.begin(), shownIds_.end(), propId) != shownIds_.end()) continue;
    if (exclude != nullptr && exclude->findHandler(propId, false) >= 0) continue;
    shownIds_.push_back(propId);
  }
  resolveColumns();
}

void Projection::innerStructureChanged() {
  // Set before the base class runs, so that a column read made during that call already resolves
  // the map again.
  stale_ = true;
  DerivedRowSet::innerStructureChanged();
}

void Projection::resolveColumns() {
  stale_ = false;
  RowSet* parent = inner();
  auto shown = [this](int16_t index) {
    return std::find(propertyMap_.begin(), propertyMap_.end(), index) != propertyMap_.end();
  };
  propertyMap_.clear();
  for (int16_t propId : shownIds_) {
    int16_t index = parent->findHandler(propId, false);
    if (index >= 0 && !shown(index)) propertyMap_.push_back(index);
  }
  // With parent columns A, B, C and C listed, the map goes from 2 to 2, 0, 1.
  if (!listedOnly_) {
    // Every parent column once, so that positions past the map are the parent's later columns.
    int16_t columns = parent->handlerCount();
    for (int16_t i = 0; i < columns; ++i) {
      if (!shown(i)) propertyMap_.push_back(i);
    }
  }
}

void Projection::insertRows(RowIndex position, const RowHandle& source, RowIndex count) {
  KeepAlive keepSource(source.rowSet());
  // Columns are made only for an insertion the parent can take: one it refuses must leave
  // everything as it was.
  std::optional<OwnedRow> copy;
  RowIndex rows = rowCount();
  // The sum is taken in 64 bits so that a large count cannot overflow before it is compared with
  // the limit.
  if (position >= 0 && position <= rows && count >= 0 && int64_t{rows} + count <= kMaxRowCount) {
    showNewColumnsOf(source, copy);
  }
  inner()->insertRows(position, copy ? *copy : source, count);
}

void Projection::removeRows(RowIndex position, RowIndex count) {
  inner()->removeRows(position, count);
}

void Projection::moveRow(RowIndex from, RowIndex to) {
  inner()->moveRow(from, to);
}

int16_t Projection::handlerCount() {
  resolveIfStale();
  return listedOnly_ ? static_cast<int16_t>(propertyMap_.size()) : inner()->handlerCount();
}

PropHandler* Projection::handlerAt(int16_t column) {
  resolveIfStale();
  return inner()->handlerAt(parentColumn(column));
}

RowSet* Projection::columnOwner(int16_t column) {
  resolveIfStale();
  return inner()->columnOwner(parentColumn(column));
}

int16_t Projection::addHandler(const Property& prop, std::unique_ptr<PropHandler> handler) {
  int16_t index = inner()->addHandler(prop, std::move(handler));
  // The parent's new column has made the map stale.
  resolveIfStale();
  // A negative index from the parent is returned as it is and leaves the map alone.
  if (!listedOnly_ || index < 0) return index;
  return show(index);
}

bool Projection::getCell(RowIndex row, int16_t propId, ValueBuffer& out) {
  if (findHandler(propId, false) < 0) return false;
  return inner()->getCell(row, propId, out);
}

void Projection::setCell(RowIndex row, int16_t propId, const ValueBuffer& value) {
  // The row is checked first, so that a write outside the rows makes no column. A property the
  // parent has but this projection hides is written without becoming shown.
  if (listedOnly_ && row >= 0 && row < rowCount() && inner()->findHandler(propId, false) < 0) {
    findHandler(propId, true);
  }
  inner()->setCell(row, propId, value);
}

void Projection::setRow(RowIndex row, const RowHandle& source) {
  KeepAlive keepSource(source.rowSet());
  std::optional<OwnedRow> copy;
  if (row >= 0 && row < rowCount()) showNewColumnsOf(source, copy);
  inner()->setRow(row, copy ? *copy : source);
}

void Projection::setRowCount(int64_t count) {
  // Through insertRows and removeRows even when the parent has no columns: the parent's other
  // dependents must hear of the rows.
  RowIndex target = checkedRowCount(count);
  // From 5 rows, a target of 8 inserts 3 at position 5 and a target of 2 removes 3 from position
  // 2; an equal target does nothing.
  RowIndex rows = rowCount();
  if (target > rows) {
    OwnedRow empty;
    inner()->insertRows(rows, empty, target - rows);
  } else if (target < rows) {
    inner()->removeRows(target, rows - target);
  }
}

int16_t Projection::addColumn(int16_t propId, std::unique_ptr<PropHandler>) {
  // The handler made here only proved the type letter; the parent makes its own, filled for
  // every one of its rows, or already has one that this projection has hidden so far.
  int16_t index = inner()->findHandler(propId, true);
  resolveIfStale();
  int16_t position = positionOf(index);
  // The id may still be listed from before the parent lost it, in which case resolving has already
  // put the column back in its place.
  if (position >= 0) return position;
  // The views built over this projection have read the property as empty. When the column shown
  // now holds other values, they are told that every row left and came back with it.
  const bool retell = hasDependents() && holdsValues(index);
  const RowIndex rows = rowCount();
  if (retell) announce(ChangeKind::removeRows, 0, rows);
  // Comes after the removal notice and before the insertions, so that the returning rows are read
  // with the new column.
  position = show(index);
  if (retell) {
    // One notice per row, because a notice carries a single source row and the rows may hold
    // different values.
    for (RowIndex row = 0; row < rows; ++row) announce(ChangeKind::insertRows, row, 1);
  }
  return position;
}

int16_t Projection::show(int16_t parentIndex) {
  int16_t position = positionOf(parentIndex);
  if (position >= 0) return position;
  // The id is recorded along with the index; with the index alone, the next resolveColumns would
  // drop the column.
  shownIds_.push_back(inner()->handlerAt(parentIndex)->propId());
  propertyMap_.push_back(parentIndex);
  return static_cast<int16_t>(propertyMap_.size() - 1);
}

bool Projection::holdsValues(int16_t parentIndex) {
  ValueBuffer empty;
  inner()->handlerAt(parentIndex)->defaultValue(empty);
  ValueBuffer value;
  const RowIndex rows = rowCount();
  // Compares bytes with the handler's own default and stops at the first difference, so a column
  // of defaults costs a full pass. Without rows the answer is false.
  for (RowIndex row = 0; row < rows; ++row) {
    inner()->getColumnValue(row, parentIndex, value);
    if (value.bytes() != empty.bytes()) return true;
  }
  return false;
}

void Projection::announce(ChangeKind kind, RowIndex row, RowIndex count) {
  RowHandle source(this, row);
  ChangeNotice notice(this);
  notice.kind = kind;
  notice.row = row;
  notice.count = count;
  notice.source = &source;
  prepareNotice(notice);
  finishNotice(notice);
}

int16_t Projection::parentColumn(int16_t column) const {
  // A position outside the map is passed on unchanged, which leaves the parent to deal with it.
  return column >= 0 && static_cast<size_t>(column) < propertyMap_.size() ? propertyMap_[column]
                                                                          : column;
}

int16_t Projection::positionOf(int16_t parentIndex) const {
  auto at = std::find(propertyMap_.begin(), propertyMap_.end(), parentIndex);
  if (at != propertyMap_.end()) return static_cast<int16_t>(at - propertyMap_.begin());
  // An index past the map stands for itself, matching parentColumn: with three columns mapped,
  // parent column 3 is at position 3.
  if (!listedOnly_ && static_cast<size_t>(parentIndex) >= propertyMap_.size()) return parentIndex;
  return -1;
}

void Projection::showNewColumnsOf(const RowHandle& source, std::optional<OwnedRow>& copy) {
  RowSet* from = source.rowSet();
  // A row of this projection has no columns that are new to it, and a projection showing the
  // others needs no listing of new ones.
  if (!listedOnly_ || from == this) return;
  std::vector<int16_t> missing;
  int16_t columns = from->handlerCount();
  for (int16_t i = 0; i < columns; ++i) {
    int16_t propId = from->handlerAt(i)->propId();
    if (inner()->findHandler(propId, false) >= 0) continue;
    Property prop(propId);
    // The handler is made only to test the type and is dropped at once. Checking every missing
    // property in this loop, before the first column is made, keeps a refusal from leaving some
    // columns behind.
    if (!createHandler(prop.type())) {
      throw EngineError(std::string("no column handler exists for type '") + prop.type() +
                        "' of property " + quoteText(prop.name()));
    }
    missing.push_back(propId);
  }
  // copy stays empty here, and the callers then pass on the source row itself.
  if (missing.empty()) return;
  copy.emplace(source);
  for (int16_t propId : missing) findHandler(propId, true);
}

}  // namespace vek
