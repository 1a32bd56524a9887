// AuthorIds: the `id` of every author and every product, read once on first use, so that the
// author of a product and an author's products are found by scanning two plain arrays instead of
// reading every row through the views (a find or a select on a million products). The views must
// not change while it is used; the directory never does while the window shows it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/view.h"

namespace vek {

class AuthorIds {
 public:
  AuthorIds(const View& authors, const View& products) : authors_(authors), products_(products) {}

  // The first row of authors whose id is id, or -1: what find with a key row of id gives.
  RowIndex authorRow(int32_t id);
  // The first row of products whose id is id, or -1.
  RowIndex firstProduct(int32_t id);
  // The rows of products whose id is id, ascending: the rows select with a key row of id shows.
  std::vector<RowIndex> products(int32_t id);

 private:
  void load();

  View authors_;
  View products_;
  bool loaded_ = false;
  std::vector<int32_t> authorIds_;
  std::vector<int32_t> productIds_;
};

}  // namespace vek
