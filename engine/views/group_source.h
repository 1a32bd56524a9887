// GroupSource: one row per distinct combination of key values of a view, in ascending key order,
// with the keys of the group and one further property summing the group up.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/views/computed_view.h"

namespace vek {

// The structure is the properties of keys, then prop. The keys read as those of the group's first
// row in a sortOn keys (texts that differ only in case form one group). prop reads, for type I,
// the number of rows in the group; for type V, a view of the group's rows without the key
// properties; for any other type, its default value.
class GroupSource : public MappedSource {
 public:
  GroupSource(const View& a, const View& keys, const Property& prop);

  bool getItem(RowIndex row, int16_t column, ValueBuffer& out) override;

 private:
  // Marks, in [from, to), every row whose keys differ from the row before; the rows are sorted,
  // so a range whose ends (and the row before it) hold equal keys holds no mark.
  void markBoundaries(RowIndex from, RowIndex to, std::vector<uint8_t>& marks);
  bool sameKeys(RowIndex a, RowIndex b);

  View sorted_;
  View keys_;  // a copy of the caller's, so that later changes to it change nothing here
  View keyRows_;
  Property prop_;
  // The row in the sorted view where each group starts, followed by the sorted view's row count.
  std::vector<RowIndex> starts_;
  // A group's view is made on its first read and kept for the life of the source, so that the
  // row set a V value names stays valid however many other groups are read meanwhile.
  std::vector<std::optional<View>> groupViews_;
};

}  // namespace vek
