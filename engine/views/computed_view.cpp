/*
 * Serves reads of a computed view on demand: a handler asks its row set, which checks the bounds
 * and asks the row source, and a false answer on the way back becomes the type's default. The
 * columns are laid out once, from the source's structure, while the row set is constructed. Row
 * sources use the remaining helpers to map their columns to inputs, read input cells, and turn a
 * failed sort or an oversized row count into an exception.
 */
#include "engine/views/computed_view.h"

#include <new>
#include <string>
#include <utility>

#include "engine/core/error.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/group_source.h"
#include "engine/views/row_sources.h"

namespace vek {

SourceRowSet::SourceRowSet(std::unique_ptr<RowSource> source) : source_(std::move(source)) {
  if (!source_) throw EngineError("a computed view needs a row source");
  // The row count reads 0 until the columns stand, so making them inserts no values.
  View structure = source_->structure();
  int16_t columns = structure.propertyCount();
  for (int16_t i = 0; i < columns; ++i) findHandler(structure.propertyAt(i), true);
  // Marks where the source's columns end: with three of them, a property added later gets column
  // 3, which getItem refuses without asking the source.
  sourceColumns_ = handlerCount();
  ready_ = true;
}

SourceRowSet::~SourceRowSet() {
  source_.reset();
}

std::unique_ptr<PropHandler> SourceRowSet::createHandler(char) {
  return std::make_unique<SourceHandler>(this);
}

bool SourceRowSet::getItem(RowIndex row, int16_t column, ValueBuffer& out) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= sourceColumns_) return false;
  return source_->getItem(row, column, out);
}

void SourceHandler::attach(RowSet* owner, int16_t column, const Property& prop) {
  PropHandler::attach(owner, column, prop);
  column_ = column;
  type_ = prop.type();
}

void SourceHandler::defaultValue(ValueBuffer& out) const {
  defaultForType(type_, out);
}

void SourceHandler::getValue(RowIndex row, ValueBuffer& out) {
  if (!owner_->getItem(row, column_, out)) defaultValue(out);
}

int SourceHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  // The cell goes into its own buffer because value is still needed for the comparison.
  ValueBuffer own;
  getValue(row, own);
  return compareForType(type_, own, value);
}

View viewOf(std::unique_ptr<RowSource> source) {
  return View(new SourceRowSet(std::move(source)));
}

View slice(const View& view, int start, int end, int step) {
  return viewOf(std::make_unique<SliceSource>(view, start, end, step));
}

View groupBy(const View& view, const View& keys, const Property& prop) {
  return viewOf(std::make_unique<GroupSource>(view, keys, prop));
}

void MappedSource::addAll(const View& view, uint8_t input) {
  int16_t columns = view.propertyCount();
  for (int16_t i = 0; i < columns; ++i) {
    Property prop(view.propertyAt(i));
    add(prop, input, prop.id());
  }
}

void MappedSource::add(const Property& prop, uint8_t input, int16_t readId) {
  // Returning before both appends keeps origins_ parallel to the structure's columns. When two
  // inputs offer the same property, the one added first supplies its values.
  if (structure_.columnOf(prop) >= 0) return;
  structure_.addProperty(prop);
  origins_.push_back(Origin{input, readId});
}

bool readSourceCell(RowSet* rowSet, int64_t row, int16_t propId, ValueBuffer& out) {
  // Tested while row is still 64 bits wide, so the cast below cannot wrap, and against the current
  // count, since the input may have shrunk.
  if (row < 0 || row >= rowSet->rowCount()) return false;
  return rowSet->getCell(static_cast<RowIndex>(row), propId, out);
}

View sortForSource(const View& a, const View& keys) {
  DerivedView sorted = sortOn(a, keys);
  if (!sorted.built()) throw std::bad_alloc();
  return sorted;
}

View projectForSource(const View& a, const View& keys) {
  DerivedView projected = project(a, keys);
  if (!projected.built()) throw std::bad_alloc();
  return projected;
}

RowIndex checkedSourceRows(int64_t count, const char* what) {
  // Compared before narrowing; a count of exactly kMaxRowCount passes.
  if (count > kMaxRowCount) {
    throw EngineError(std::string(what) + " would have " + std::to_string(count) +
                      " rows, more than the " + std::to_string(kMaxRowCount) + " a view can hold");
  }
  return static_cast<RowIndex>(count);
}

}  // namespace vek
