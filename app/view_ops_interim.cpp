/*
 * Answers searches and sorts by scanning a view's rows and wrapping the chosen row numbers in a
 * RowList, which stores no cells. find and selectRange copy their key rows first and test rows
 * through compareWithKey, while sortOn reorders all the row numbers. The row numbers are fixed
 * when the function runs, but cells are still fetched from the view beneath at each access.
 */
#include "app/view_ops_interim.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/derived_row_set.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/handlers/prop_handler.h"

namespace vek::interim {

namespace {

// A fixed list of rows of the view beneath.
class RowList : public DerivedRowSet {
 public:
  RowList(RowSet* inner, std::vector<int16_t> rows)
      : DerivedRowSet(inner), rows_(std::move(rows)) {}

  int16_t rowCount() override { return static_cast<int16_t>(rows_.size()); }
  // Stops when this list is the target; otherwise the row is translated one level down and the
  // view beneath carries on towards the target.
  int16_t mapRow(int16_t row, RowSet* target) override {
    if (target == this) return row;
    return inner()->mapRow(rows_[static_cast<size_t>(row)], target);
  }
  bool getCell(int16_t row, int16_t propId, ValueBuffer& out) override {
    return inner()->getCell(rows_[static_cast<size_t>(row)], propId, out);
  }

 private:
  // Indexed by this list's row, holding the row beneath: with {4, 7}, row 1 reads row 7.
  std::vector<int16_t> rows_;
};

// The sign of the view's value at row against the key's value, for each key property.
int compareWithKey(const View& view, int16_t row, const View& key, int16_t column) {
  PropHandler* handler = key.rowSet()->handlerAt(column);
  ValueBuffer value;
  // A cell the view cannot supply counts as the property's default, so a key holding that default
  // still matches it.
  if (!view.rowSet()->getCell(row, handler->propId(), value)) handler->defaultValue(value);
  // The handler compares the key's row 0 with the view's value, so the sign is turned round: a
  // view value of 7 against a key of 5 gives a positive result.
  return -handler->compareValue(0, value);
}

// Each bound is tested on its own properties, so low and high may name different ones, and a bound
// without properties excludes nothing.
bool inRange(const View& view, int16_t row, const View& low, const View& high) {
  for (int16_t c = 0; c < low.propertyCount(); ++c) {
    if (compareWithKey(view, row, low, c) < 0) return false;
  }
  for (int16_t c = 0; c < high.propertyCount(); ++c) {
    if (compareWithKey(view, row, high, c) > 0) return false;
  }
  return true;
}

View rowList(const View& view, std::vector<int16_t> rows) {
  return View(new RowList(view.rowSet(), std::move(rows)));
}

}  // namespace

int16_t find(const View& view, const RowHandle& key, int16_t start) {
  // The copy makes the key row 0 of a row set of its own, which is where compareWithKey looks for
  // it.
  OwnedRow copy(key);
  View keyView(copy.rowSet());
  // A negative start counts as 0. A key without properties matches the first row tried.
  for (int16_t row = std::max<int16_t>(start, 0); row < view.rowCount(); ++row) {
    bool match = true;
    for (int16_t c = 0; c < keyView.propertyCount() && match; ++c) {
      match = compareWithKey(view, row, keyView, c) == 0;
    }
    if (match) return row;
  }
  return -1;
}

View select(const View& view, const RowHandle& key) {
  // With both bounds equal, a row passes only if it is neither below nor above the key, which
  // leaves equality on each key property.
  return selectRange(view, key, key);
}

View selectRange(const View& view, const RowHandle& low, const RowHandle& high) {
  OwnedRow lowCopy(low);
  OwnedRow highCopy(high);
  View lowView(lowCopy.rowSet());
  View highView(highCopy.rowSet());
  std::vector<int16_t> rows;
  for (int16_t row = 0; row < view.rowCount(); ++row) {
    if (inRange(view, row, lowView, highView)) rows.push_back(row);
  }
  return rowList(view, std::move(rows));
}

View sortOn(const View& view, const View& keys) {
  std::vector<int16_t> order;
  for (int16_t c = 0; c < keys.propertyCount(); ++c) {
    // Key properties the view lacks are skipped and do not affect the order.
    int16_t column = view.rowSet()->findHandler(keys.propertyAt(c), false);
    if (column >= 0) order.push_back(column);
  }
  // The remaining columns follow as tie-breakers. With columns 0, 1, 2 and a key on column 2, the
  // order is 2, 0, 1.
  for (int16_t c = 0; c < view.propertyCount(); ++c) {
    if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
  }
  std::vector<int16_t> rows(static_cast<size_t>(view.rowCount()));
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int16_t>(i);
  RowSet* rs = view.rowSet();
  // Rows equal in every column keep the view's order, because the sort is stable.
  std::stable_sort(rows.begin(), rows.end(), [&](int16_t a, int16_t b) {
    for (int16_t column : order) {
      int16_t propId = rs->handlerAt(column)->propId();
      ValueBuffer va;
      ValueBuffer vb;
      rs->getCell(a, propId, va);
      // Gives va its own bytes before the second read, in case that read reuses the storage they
      // lie in.
      va.makeOwned();
      rs->getCell(b, propId, vb);
      int result = compareForType(PropertyRegistry::instance().type(propId), va, vb);
      if (result != 0) return result < 0;
    }
    return false;
  });
  return rowList(view, std::move(rows));
}

}  // namespace vek::interim
