/*
 * Answers lookups by id with linear scans over two integer arrays; each query first calls load,
 * which fills both arrays on the first call and returns at once on later ones.
 */
#include "app/author_ids.h"

#include <algorithm>

#include "app/row_values.h"
#include "common/directory_columns.h"
#include "engine/core/property.h"

namespace vek {

void AuthorIds::load() {
  if (loaded_) return;
  IntProperty id(column::kAuthorId.name);
  authorIds_ = intsInRowOrder(authors_, id.id());
  productIds_ = intsInRowOrder(products_, id.id());
  loaded_ = true;
}

RowIndex AuthorIds::authorRow(int32_t id) {
  load();
  auto at = std::find(authorIds_.begin(), authorIds_.end(), id);
  // The position in the array is the row number, because load keeps the values in row order.
  return at == authorIds_.end() ? -1 : static_cast<RowIndex>(at - authorIds_.begin());
}

RowIndex AuthorIds::firstProduct(int32_t id) {
  load();
  auto at = std::find(productIds_.begin(), productIds_.end(), id);
  return at == productIds_.end() ? -1 : static_cast<RowIndex>(at - productIds_.begin());
}

std::vector<RowIndex> AuthorIds::products(int32_t id) {
  load();
  std::vector<RowIndex> rows;
  for (size_t r = 0; r < productIds_.size(); ++r) {
    if (productIds_[r] == id) rows.push_back(static_cast<RowIndex>(r));
  }
  return rows;
}

}  // namespace vek
