#include "app/search_properties.h"

#include "common/directory_columns.h"
#include "engine/core/property.h"

namespace vek {

namespace {

// The texts of the view that narrowing searches, in the table's order, as a structure view.
View searchedColumnsOf(DirectoryView view) {
  View props;
  for (const DirectoryColumn& c : kDirectoryColumns) {
    if (c.view == view && c.searched) props.addProperty(StringProperty(c.name));
  }
  return props;
}

}  // namespace

View authorSearchProperties() {
  return searchedColumnsOf(DirectoryView::authors);
}

View productSearchProperties() {
  return searchedColumnsOf(DirectoryView::products);
}

}  // namespace vek
