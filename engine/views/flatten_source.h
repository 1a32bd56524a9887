// FlattenSource: one row per row of a subview, for every row of a view: the row's own properties
// with the subview's in place of the subview property.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/views/computed_view.h"

namespace vek {

// The structure is a's properties with prop replaced, at its place, by the properties of the
// subview held in a's first row. A row of a whose subview is empty gives no row, or with
// keepEmpty one row whose subview properties read as their default values. A prop that a lacks
// or that is no subview property leaves every subview empty. Past kMaxRowCount rows it is refused
// with EngineError.
class FlattenSource : public MappedSource {
 public:
  FlattenSource(const View& a, const Property& prop, bool keepEmpty);

  bool getItem(RowIndex row, int16_t column, ValueBuffer& out) override;

 private:
  struct Pair {
    RowIndex row;     // in a
    RowIndex subRow;  // in that row's subview, -1 for a kept empty subview
  };

  // The subview of a's row, null when there is none.
  RowSet* subviewAt(int row);

  View a_;
  Property prop_;
  std::vector<Pair> pairs_;
};

}  // namespace vek
