// Projection: the rows of a parent row set unchanged, with another list of properties (a subset,
// or all of them in another order). It copies no values; it keeps, per position, the index of the
// parent's handler shown there, resolved again from its property ids whenever the parent's column
// list changes (a property the parent has lost is no longer shown). Changes through it are made to
// the parent, so that every row set built over the parent hears of them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/derived_row_set.h"
#include "engine/core/owned_row.h"

namespace vek {

class Projection : public DerivedRowSet {
 public:
  // Shows the properties of list that parent has, in list's order, leaving out those of exclude
  // (when given). With showOthers, every other parent property follows in the parent's order, and
  // properties the parent gains later appear after them; without it the projection is listed-only
  // and shows exactly its list, plus the properties that changes made through it add.
  //   project:        (parent, structure, false, nullptr)
  //   projectWithout: (parent, parent, false, structure)
  //   sortOn:         (parent, structure, true, nullptr)
  Projection(RowSet* parent, RowSet* list, bool showOthers, RowSet* exclude = nullptr);

  // Row changes go to the parent (and come back as its change notices), so the columns that the
  // projection does not show keep the same row count as those it shows.
  void insertRows(RowIndex position, const RowHandle& source, RowIndex count) override;
  void removeRows(RowIndex position, RowIndex count) override;
  void moveRow(RowIndex from, RowIndex to) override;
  int16_t handlerCount() override;
  PropHandler* handlerAt(int16_t column) override;
  RowSet* columnOwner(int16_t column) override;
  int16_t addHandler(const Property& prop, std::unique_ptr<PropHandler> handler) override;
  // False for a property the projection does not show, even when the parent has it.
  bool getCell(RowIndex row, int16_t propId, ValueBuffer& out) override;
  // Writes the parent; a property new to the parent is shown from then on.
  void setCell(RowIndex row, int16_t propId, const ValueBuffer& value) override;
  void setRow(RowIndex row, const RowHandle& source) override;
  // The parent is grown with empty rows or shrunk from the end, so that its handlers stay in step
  // and its dependents are told.
  void setRowCount(int64_t count) override;

  bool listedOnly() const { return listedOnly_; }

  // The parent's column list changed: the map is resolved again before its next use.
  void innerStructureChanged() override;

 protected:
  // The column is made in the parent; a listed-only projection shows it from then on.
  int16_t addColumn(int16_t propId, std::unique_ptr<PropHandler> handler) override;

 private:
  // The parent's handler index shown at a position, and the position showing a parent index.
  int16_t parentColumn(int16_t column) const;
  int16_t positionOf(int16_t parentIndex) const;
  // The position showing parent column parentIndex, which a listed-only projection starts to
  // show when it does not yet.
  int16_t show(int16_t parentIndex);
  // Brings the map in line with the parent's column list after it has changed. Inline so that
  // a read through a projection whose parent kept its columns costs one test of a flag.
  void resolveIfStale() {
    if (stale_) resolveColumns();
  }
  // propertyMap := the parent's columns of shownIds that it still has, in that order; for a
  // projection that shows the others, every other parent column follows in the parent's order.
  void resolveColumns();
  // Before a change through a listed-only projection copies values in: makes the properties that
  // the parent lacks, so that the projection shows them already while the parent's dependents
  // hear of the change. A type letter without a handler class is refused before anything changes.
  // A column that the parent only hid (a projection over a projection) shows values that read as
  // empty until then, which can change what the source row reads (a grouping built over the
  // parent, say). So before any column is made the row is copied into copy, and the parent is
  // given that copy: the values the row held when the change began.
  void showNewColumnsOf(const RowHandle& source, std::optional<OwnedRow>& copy);
  // Whether a parent column holds any value other than the empty one.
  bool holdsValues(int16_t parentIndex);
  // Tells the dependents of a change of kind removeRows or insertRows that has already been
  // made in what they read (a row inserted comes from this projection's own row).
  void announce(ChangeKind kind, RowIndex row, RowIndex count);

  std::vector<int16_t> propertyMap_;
  // The property ids the projection lists, in its order: the ones it was built with, then those
  // that changes through a listed-only projection added. Kept when the parent loses one, so that
  // a property the parent gets back is shown in its place again.
  std::vector<int16_t> shownIds_;
  bool listedOnly_;
  bool stale_ = false;
};

}  // namespace vek
