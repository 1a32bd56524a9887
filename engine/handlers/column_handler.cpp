/*
 * Binds handlers to the Columns of a stored table, creates the handler for a type letter and moves
 * bytes in and out of a Column. A handler is attached to its ColumnOwner first and looks up its
 * Column at the first call of column(). The free functions below clip reads and writes to the
 * Column's size and cope with bytes that lie in more than one run, so the handlers can work with
 * plain offsets.
 */
#include "engine/handlers/column_handler.h"

#include <algorithm>
#include <cstring>

#include "engine/core/array_handlers.h"
#include "engine/core/error.h"
#include "engine/core/property.h"
#include "engine/core/table.h"
#include "engine/handlers/bytes_column_handler.h"
#include "engine/handlers/column_owner.h"
#include "engine/handlers/int_column_handler.h"
#include "engine/handlers/memo_column_handler.h"
#include "engine/handlers/string_column_handler.h"
#include "engine/handlers/subview_column_handler.h"
#include "engine/io/column.h"

namespace vek {

// The owner is checked before anything is bound, so a refused handler keeps its earlier state.
void ColumnHandler::attach(RowSet* owner, int16_t column, const Property& prop) {
  Table* table = dynamic_cast<Table*>(owner);
  auto* node = table != nullptr ? dynamic_cast<ColumnOwner*>(table->persistentOwner()) : nullptr;
  if (node == nullptr) throw EngineError("a column-backed handler belongs to a stored table");
  PropHandler::attach(owner, column, prop);
  owner_ = owner;
  node_ = node;
  columnIndex_ = column;
}

Column& ColumnHandler::column() {
  // The choice between the main and the aux Column is made once and kept, which is why
  // useAuxColumn has no effect after the first lookup.
  if (column_ == nullptr) {
    Column& own = node_->columnAt(columnIndex_);
    column_ = useAux_ ? &own.aux() : &own;
  }
  return *column_;
}

RowIndex ColumnHandler::rowCount() const {
  return owner_->rowCount();
}

// The size comes in 64 bits so that a caller's sum can exceed the limit without wrapping. A size
// of exactly Column::kMaxSize passes.
void ColumnHandler::checkColumnSize(uint64_t size) const {
  if (size <= Column::kMaxSize) return;
  throw EngineError("the column of property '" + PropertyRegistry::instance().name(propId_) +
                    "' would hold " + std::to_string(size) + " bytes, more than the " +
                    std::to_string(Column::kMaxSize) + " a column can hold");
}

void ColumnHandler::insertColumnBytes(uint32_t offset, uint32_t count, bool zero) {
  vek::insertColumnBytes(column(), offset, count, zero);
}

int ByteValuedColumnHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  ValueBuffer stored;
  getValue(row, stored);
  return compareBytes(stored.bytes(), value.bytes());
}

std::unique_ptr<PropHandler> makeColumnHandler(char type) {
  switch (type) {
    case 'I':
      return std::make_unique<IntColumnHandler>();
    case 'F':
      return std::make_unique<FloatColumnHandler>();
    case 'D':
      return std::make_unique<DoubleColumnHandler>();
    case 'S':
      return std::make_unique<StringColumnHandler>();
    case 'B':
      return std::make_unique<BytesColumnHandler>();
    case 'M':
      return std::make_unique<MemoColumnHandler>();
    case 'V':
      return std::make_unique<SubviewColumnHandler>();
    default:
      return nullptr;
  }
}

// Only V differs from makeColumnHandler; an unknown letter still gives null.
std::unique_ptr<PropHandler> makeAddedColumnHandler(char type) {
  if (type == 'V') return makeArrayHandler(type);
  return makeColumnHandler(type);
}

// Each row counts as empty bytes, so only an empty value compares equal.
int PlaceholderHandler::compareValue(RowIndex, const ValueBuffer& value) {
  return compareBytes(std::string_view(), value.bytes());
}

void insertColumnBytes(Column& column, uint32_t offset, uint32_t count, bool zero) {
  if (count == 0) return;
  column.insertBytes(offset, count);
  if (!zero) return;
  // The opened range may span several runs, and each is cleared through its own address. Without
  // zero the new bytes are left for the caller to fill.
  for (RunIterator run(column, offset, offset + count); run.next();) {
    std::memset(run.writableData(), 0, size_t(run.length()));
  }
}

// With a Column of 10 bytes, reading 4 from offset 8 copies 2 and zeroes the other 2; from offset
// 10 on, all 4 are zeroed.
void readColumnBytesInRuns(Column& column, uint32_t offset, void* out, uint32_t count) {
  uint8_t* to = static_cast<uint8_t*>(out);
  const uint32_t size = column.size();
  const uint32_t inside = offset >= size ? 0 : std::min(count, size - offset);
  if (inside < count) std::memset(to + inside, 0, count - inside);
  if (inside == 0) return;
  if (uint32_t(column.runLength(offset)) >= inside) {
    std::memcpy(to, column.readAddress(offset), inside);
  } else {
    column.readBytes(offset, to, inside);
  }
}

// Clips as the reader does: 4 bytes written at offset 8 of a 10-byte Column store the first 2 and
// drop the rest without an error. Callers therefore make room before they write.
void writeColumnBytes(Column& column, uint32_t offset, const void* in, uint32_t count) {
  const uint32_t size = column.size();
  const uint32_t inside = offset >= size ? 0 : std::min(count, size - offset);
  if (inside == 0) return;
  if (uint32_t(column.runLength(offset)) >= inside) {
    std::memcpy(column.writeAddress(offset), in, inside);
  } else {
    column.writeBytes(offset, in, inside);
  }
}

// The result refers to one of the two arguments, so copy must live as long as the result is used.
// A value that owns its bytes is passed through without copying.
const ValueBuffer& stableValue(const ValueBuffer& value, ValueBuffer& copy) {
  if (!value.borrowed()) return value;
  copy = value;
  copy.makeOwned();
  return copy;
}

uint64_t maxColumnBytes(char type, RowIndex rows, int entry) {
  const uint64_t n = rows > 0 ? uint64_t(rows) : 0;
  // A packed integer column is at most 64 bits a row, or one of the fixed small sizes.
  const uint64_t packed = n == 0 ? 0 : std::max<uint64_t>(8 * n, 6);
  uint64_t most = 0;
  switch (type) {
    case 'I':
    case 'F':
    case 'D':
      most = entry == 0 ? packed : 0;
      break;
    case 'S':
      most = entry == 0 ? n * (ValueBuffer::kMaxLength + 1) : 0;
      break;
    case 'B':
      most = entry == 0 ? packed : n * ValueBuffer::kMaxLength;
      break;
    case 'M':
      most = entry <= 1 ? packed : 0;
      break;
    case 'V':
      most = 0;
      break;
    default:
      most = Column::kMaxSize;
      break;
  }
  return std::min<uint64_t>(most, Column::kMaxSize);
}

}  // namespace vek
