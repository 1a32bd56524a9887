/*
 * Reads one property of a view by row number, through its column where that is possible and
 * otherwise by a lookup per cell. Texts come from a reader that keeps its place between calls,
 * integers from a single pass.
 */
#include "app/row_values.h"

namespace vek {

namespace {

// The handler of the property's column when the row set keeps it in its own row numbers (a
// stored table, an in-memory table), else null.
PropHandler* ownHandler(RowSet* rows, int16_t propId) {
  int16_t column = rows->findHandler(propId, false);
  if (column < 0 || rows->columnOwner(column) != rows) return nullptr;
  return rows->handlerAt(column);
}

}  // namespace

TextsInRowOrder::TextsInRowOrder(const View& view, int16_t propId)
    : rows_(view.rowSet()),
      propId_(propId),
      present_(rows_->findHandler(propId, false) >= 0),
      reader_(view.scanTexts(Property(propId))) {}

std::string_view TextsInRowOrder::next() {
  if (reader_) return reader_->next();
  // The row number moves on even when getCell fails, so that row reads empty and the next call
  // takes the row after it.
  if (!present_ || !rows_->getCell(row_++, propId_, value_)) return {};
  return value_.bytes();
}

void TextsInRowOrder::skip(RowIndex rows) {
  if (reader_) {
    reader_->skip(rows);
  } else {
    row_ += rows;
  }
}

std::vector<int32_t> intsInRowOrder(const View& view, int16_t propId) {
  RowSet* rows = view.rowSet();
  const auto n = static_cast<size_t>(view.rowCount());
  std::vector<int32_t> out(n, 0);
  if (rows->findHandler(propId, false) < 0) return out;
  ValueBuffer value;
  if (PropHandler* handler = ownHandler(rows, propId)) {
    for (size_t r = 0; r < n; ++r) {
      handler->getValue(static_cast<RowIndex>(r), value);
      out[r] = value.get<int32_t>();
    }
    return out;
  }
  for (size_t r = 0; r < n; ++r) {
    // A cell that gives no value keeps the 0 of the initial fill.
    if (rows->getCell(static_cast<RowIndex>(r), propId, value)) out[r] = value.get<int32_t>();
  }
  return out;
}

}  // namespace vek
