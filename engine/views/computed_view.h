// Computed views: read-only views whose rows a RowSource computes on demand from other views. A
// SourceRowSet turns a row source into an ordinary row set whose handlers (SourceHandlers) ask the
// source for every value, so a computed view can be read, compared, sorted, selected, projected
// and copied like any other view. The row sources themselves are in row_sources.h,
// group_source.h, flatten_source.h and join_source.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/prop_handler.h"
#include "engine/core/property.h"
#include "engine/core/table.h"
#include "engine/core/value_buffer.h"
#include "engine/core/view.h"

namespace vek {

// The rows of a computed view. A row source is built complete by its constructor (sorting,
// grouping and pairing happen there, and a row count past kMaxRowCount is refused with EngineError)
// and never changes afterwards: over inputs that change later it keeps its row count, and cells
// that then fall outside an input read as the type's default value. It holds its inputs as Views.
class RowSource {
 public:
  RowSource() = default;
  RowSource(const RowSource&) = delete;
  RowSource& operator=(const RowSource&) = delete;
  virtual ~RowSource() = default;

  // A view without rows listing the properties offered, in column order.
  virtual View structure() = 0;
  virtual RowIndex rowCount() = 0;
  // Fills out with the cell of row and column and returns true, or returns false when there is
  // no value for it (the caller then uses the type's default). The row lies within rowCount.
  // A V value names a row set that stays alive as long as this source and its inputs do.
  virtual bool getItem(RowIndex row, int16_t column, ValueBuffer& out) = 0;
};

// The in-memory table behind a computed view; it owns its row source. Inserting, removing,
// moving and writing are ignored (the result is read-only) and tell no dependent anything.
// A property added to it later (addProperty) reads as its default value in every row.
class SourceRowSet : public Table {
 public:
  // Makes one SourceHandler per property of the source's structure.
  explicit SourceRowSet(std::unique_ptr<RowSource> source);
  // The row source goes first, then the table's columns.
  ~SourceRowSet() override;

  RowIndex rowCount() override { return ready_ ? source_->rowCount() : 0; }
  void insertRows(RowIndex, const RowHandle&, RowIndex) override {}
  void removeRows(RowIndex, RowIndex) override {}
  void moveRow(RowIndex, RowIndex) override {}
  void setCell(RowIndex, int16_t, const ValueBuffer&) override {}
  void setRow(RowIndex, const RowHandle&) override {}
  void setRowCount(int64_t) override {}
  // A SourceHandler bound to this row set; it learns its type when it is attached.
  std::unique_ptr<PropHandler> createHandler(char type) override;

  // The source's cell, or false for a row outside the rows and for a column the source does not
  // offer (one added after construction).
  virtual bool getItem(RowIndex row, int16_t column, ValueBuffer& out);

  RowSource& source() const { return *source_; }

 private:
  std::unique_ptr<RowSource> source_;
  bool ready_ = false;
  int16_t sourceColumns_ = 0;
};

// One column of a SourceRowSet: every read asks the owner, writes do nothing.
class SourceHandler : public PropHandler {
 public:
  explicit SourceHandler(SourceRowSet* owner) : owner_(owner) {}

  void attach(RowSet* owner, int16_t column, const Property& prop) override;
  void defaultValue(ValueBuffer& out) const override;
  void getValue(RowIndex row, ValueBuffer& out) override;
  void setValue(RowIndex, const ValueBuffer&) override {}
  int compareValue(RowIndex row, const ValueBuffer& value) override;
  void insertValues(RowIndex, const ValueBuffer&, RowIndex) override {}
  void removeValues(RowIndex, RowIndex) override {}

 private:
  SourceRowSet* owner_;
  int16_t column_ = -1;
  char type_ = 0;
};

// The view operations that make computed views. Each returns a View holding one reference on a
// new SourceRowSet.

// A computed view on a row source built by the caller.
View viewOf(std::unique_ptr<RowSource> source);
// The rows start, start + step, ... below end (-1: the end of the view) when step is positive;
// the same rows from the last backwards when it is negative. A step of 0 or a negative start is
// refused with EngineError; an end past the view's rows counts as its end.
View slice(const View& view, int start, int end = -1, int step = 1);
// One row per distinct value of the properties of keys (sorted ascending), with prop after them:
// for an I property the number of rows in the group, for a V property a view of the group's rows
// without the key properties. A property of any other type reads as its default value.
View groupBy(const View& view, const View& keys, const Property& prop);

// The common part of the row sources: the structure, where each of its columns is read from
// (which input, and which of that input's properties) and the row count fixed at construction.
class MappedSource : public RowSource {
 public:
  View structure() override { return structure_; }
  RowIndex rowCount() override { return rows_; }

 protected:
  MappedSource() = default;

  // Appends every property of view that the structure lacks, each read from input as itself.
  void addAll(const View& view, uint8_t input);
  // Appends prop unless the structure has it already, read from input through readId.
  void add(const Property& prop, uint8_t input, int16_t readId);

  int16_t columnCount() const { return static_cast<int16_t>(origins_.size()); }
  uint8_t inputOf(int16_t column) const { return origins_[column].input; }
  int16_t readIdOf(int16_t column) const { return origins_[column].readId; }

  RowIndex rows_ = 0;

 private:
  struct Origin {
    uint8_t input;
    int16_t readId;
  };

  View structure_;
  std::vector<Origin> origins_;
};

// The value of the property in a row of rowSet: false when the row lies outside the row set as it
// is now or the row set lacks the property. Row sources read their inputs only through this.
bool readSourceCell(RowSet* rowSet, int64_t row, int16_t propId, ValueBuffer& out);

// a sortOn keys and a project keys, for the row sources that sort: where the view operation
// would fall back to an empty table for want of memory, std::bad_alloc is raised instead, so that
// a row source never groups or pairs the rows of an empty stand-in.
View sortForSource(const View& a, const View& keys);
View projectForSource(const View& a, const View& keys);

// Row counts of the pair lists and products that row sources build, refused with EngineError
// past kMaxRowCount instead of wrapping. what names the operation in the message.
RowIndex checkedSourceRows(int64_t count, const char* what);

}  // namespace vek
