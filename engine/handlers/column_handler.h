// The column-backed handler family: the handlers of stored tables, whose values live in the Columns
// of the table's ColumnOwner (its TableNode) in the encodings a datafile carries. The owner owns
// the Columns; each handler finds its own by its column index on first use and keeps only caches
// of its own.
//
// A Column's bytes move whenever any Column of the same file is changed (a change may close
// another Column's gap), so these handlers copy a value that borrows someone's bytes before they
// change a Column, and never keep an address into a Column across a change.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/prop_handler.h"
#include "engine/io/column.h"

namespace vek {

class Column;
class ColumnOwner;

class ColumnHandler : public PropHandler {
 public:
  // Binds the handler to a stored table: owner must be a Table whose persistent owner is a
  // ColumnOwner (EngineError otherwise). The Column is looked up on first use.
  void attach(RowSet* owner, int16_t column, const Property& prop) override;

  // The type letter whose values this handler keeps; a detached table gets the in-memory handler
  // of this letter in its place.
  virtual char typeLetter() const = 0;

  int16_t columnIndex() const { return columnIndex_; }
  ColumnOwner* node() const { return node_; }
  // The handler's Column in its node (or that Column's aux Column, for memo positions).
  Column& column();
  // Makes column() the aux Column of the node's Column; call before first use.
  void useAuxColumn() { useAux_ = true; }

  // Throws EngineError, naming the handler's property, when a Column of size bytes would pass
  // Column::kMaxSize.
  void checkColumnSize(uint64_t size) const;

 protected:
  RowIndex rowCount() const;
  // Opens count bytes at offset in the handler's Column, zero-filled when zero is set.
  void insertColumnBytes(uint32_t offset, uint32_t count, bool zero);

 private:
  RowSet* owner_ = nullptr;
  ColumnOwner* node_ = nullptr;
  Column* column_ = nullptr;
  int16_t columnIndex_ = -1;
  bool useAux_ = false;
};

// The column-backed handlers whose values are plain bytes (B and M): a row's value compares with
// another as unsigned bytes, then by length.
class ByteValuedColumnHandler : public ColumnHandler {
 public:
  int compareValue(RowIndex row, const ValueBuffer& value) final;
};

// A new, unattached column-backed handler for I, F, D, S, B, M or V; null for any other letter.
std::unique_ptr<PropHandler> makeColumnHandler(char type);

// The handler a stored table makes for a property added outside its structure description: a
// column-backed one for the letters whose Column needs no nested structure, an in-memory one for V
// (a nested table without a structure cannot be a node). Such columns are not part of the
// description, so the datafile does not carry them. Null for a letter without a handler class.
std::unique_ptr<PropHandler> makeAddedColumnHandler(char type);

// Stands in for a column whose type text names no handler class (a damaged or foreign structure):
// it keeps every later handler at the position of its Column, reads every row as empty and keeps
// no value written to it. The column's bytes stay as they were loaded.
class PlaceholderHandler : public PropHandler {
 public:
  // The letter its properties are declared with; no handler family knows it.
  static constexpr char kTypeLetter = '?';

  void defaultValue(ValueBuffer& out) const override { out.clear(); }
  void getValue(RowIndex, ValueBuffer& out) override { out.clear(); }
  void setValue(RowIndex, const ValueBuffer&) override {}
  int compareValue(RowIndex row, const ValueBuffer& value) override;
  void insertValues(RowIndex, const ValueBuffer&, RowIndex) override {}
  void removeValues(RowIndex, RowIndex) override {}
  RowIndex rowsWithValues(RowIndex) override { return 0; }
};

// Opens count bytes at offset of column (nothing for 0), zero-filled when zero is set.
void insertColumnBytes(Column& column, uint32_t offset, uint32_t count, bool zero);

// Copies count bytes out of column from offset; bytes past the Column's end read as zero, so a
// damaged column never makes a reader step outside it. The common case, bytes inside one run, is
// a single copy.
void readColumnBytesInRuns(Column& column, uint32_t offset, void* out, uint32_t count);
inline void readColumnBytes(Column& column, uint32_t offset, void* out, uint32_t count) {
  const uint32_t size = column.size();
  if (offset < size && count <= size - offset && uint32_t(column.runLength(offset)) >= count) {
    std::memcpy(out, column.readAddress(offset), count);
    return;
  }
  readColumnBytesInRuns(column, offset, out, count);
}
// Copies count bytes into column at offset; nothing is written past the Column's end.
void writeColumnBytes(Column& column, uint32_t offset, const void* in, uint32_t count);

// The buffer to store from: value itself, or (when value borrows bytes that a Column change may
// move or free) a copy of it made in copy.
const ValueBuffer& stableValue(const ValueBuffer& value, ValueBuffer& copy);

// The largest size a valid Column of a stored column can have, for a loader to refuse sizes out of
// proportion to the table before it allocates anything: entry 0 is the main Column, 1 its aux
// Column. For a letter without a handler class the bytes are opaque and there is no bound.
uint64_t maxColumnBytes(char type, RowIndex rows, int entry);

}  // namespace vek
