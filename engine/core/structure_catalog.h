// StructureCatalog: the scratch tables behind View::description. Each entry row describes one
// structure level by a table of field rows (name, one-letter type text or "?", and for a subview
// the entry of its nested structure), the union of every view met at that level. Made for one
// description and dropped after it; it owns its tables and only reads the views it describes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/view.h"

namespace vek {

class StructureCatalog {
 public:
  StructureCatalog();

  // The description of view: [name:T,...] with nested subviews, or an empty text for a view
  // without columns.
  std::string describe(const View& view);

 private:
  // Adds the columns of view to the fields of entry (a new root entry when entry is -1),
  // descending into the subviews of every row.
  void collect(const View& view, RowIndex entry);
  std::string print(RowIndex entry);

  IntProperty parent_{"parent"};
  IntProperty index_{"index"};
  ViewProperty view_{"view"};
  StringProperty name_{"name"};
  StringProperty type_{"type"};
  IntProperty child_{"child"};
  View entries_;
  // The row sets being collected, outermost first: a view that holds itself somewhere beneath is
  // not descended into again.
  std::vector<RowSet*> path_;
};

}  // namespace vek
