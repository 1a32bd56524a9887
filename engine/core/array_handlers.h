// The in-memory handler family: the columns of every table the engine makes for itself (empty
// views, key rows, structure views) and of stored tables detached from their datafile. Plain
// growable arrays; no packing, no byte order, no Columns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/prop_handler.h"

namespace vek {

// A new in-memory handler for B, D, F, I, M, S or V; null for any other letter.
std::unique_ptr<PropHandler> makeArrayHandler(char type);

// I: one signed 32-bit entry per row.
class IntArrayHandler : public PropHandler {
 public:
  void defaultValue(ValueBuffer& out) const override;
  void getValue(RowIndex row, ValueBuffer& out) override;
  // Takes the value's first 4 bytes (zero-extended when it is shorter).
  void setValue(RowIndex row, const ValueBuffer& value) override;
  int compareValue(RowIndex row, const ValueBuffer& value) override;
  void insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) override;
  void removeValues(RowIndex position, RowIndex count) override;

 protected:
  std::vector<int32_t> values_;
};

// F: the entries hold the 32-bit patterns of single-precision floats.
class FloatArrayHandler : public IntArrayHandler {
 public:
  void defaultValue(ValueBuffer& out) const override;
  int compareValue(RowIndex row, const ValueBuffer& value) override;
};

// D: eight bytes per row.
class DoubleArrayHandler : public PropHandler {
 public:
  void defaultValue(ValueBuffer& out) const override;
  void getValue(RowIndex row, ValueBuffer& out) override;
  void setValue(RowIndex row, const ValueBuffer& value) override;
  int compareValue(RowIndex row, const ValueBuffer& value) override;
  void insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) override;
  void removeValues(RowIndex position, RowIndex count) override;

 private:
  std::vector<double> values_;
};

// The storage of B, M and S: one heap copy per row (none for an empty value).
class ByteBlocks {
 public:
  // Lends the row's bytes: valid until the next change of that row.
  void get(RowIndex row, ValueBuffer& out) const;
  // Copies the value before the row's old block is freed, so a value lent by this very row is safe.
  void set(RowIndex row, const ValueBuffer& value);
  void insert(RowIndex position, const ValueBuffer& value, RowIndex count);
  void remove(RowIndex position, RowIndex count);
  std::string_view bytes(RowIndex row) const;

 private:
  struct Block {
    std::unique_ptr<uint8_t[]> data;
    int32_t length = 0;
  };
  std::vector<Block> blocks_;
};

// B: bytes, compared as unsigned bytes and then by length. Reads lend the stored bytes.
class BytesArrayHandler : public PropHandler {
 public:
  void defaultValue(ValueBuffer& out) const override;
  void getValue(RowIndex row, ValueBuffer& out) override;
  void setValue(RowIndex row, const ValueBuffer& value) override;
  int compareValue(RowIndex row, const ValueBuffer& value) override;
  void insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) override;
  void removeValues(RowIndex position, RowIndex count) override;

 protected:
  ByteBlocks blocks_;
};

// S: as B, compared without regard to case through the system's collation.
class StringArrayHandler : public BytesArrayHandler {
 public:
  int compareValue(RowIndex row, const ValueBuffer& value) override;
};

// M: behaves as B in memory; a class of its own because stored memos have their own handler.
class MemoArrayHandler : public BytesArrayHandler {};

// V: one counted reference per row on the nested row set (none for no view).
class SubviewArrayHandler : public PropHandler {
 public:
  ~SubviewArrayHandler() override;

  void defaultValue(ValueBuffer& out) const override;
  // A pointer-sized buffer naming the row's row set; no reference is added.
  void getValue(RowIndex row, ValueBuffer& out) override;
  // Adds the new reference before dropping the old, so setting a row to its own row set is safe.
  void setValue(RowIndex row, const ValueBuffer& value) override;
  int compareValue(RowIndex row, const ValueBuffer& value) override;
  void insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) override;
  void removeValues(RowIndex position, RowIndex count) override;

 private:
  std::vector<RowSet*> rowSets_;
};

}  // namespace vek
