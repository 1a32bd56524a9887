// The interface through which a row set keeps the values of one property (one handler per column),
// and the type rules every handler family shares: the empty value of each type letter and how
// two values of that letter compare. The column-backed handlers above the core implement it too;
// only the memo operations name their Column, and only by pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/collation.h"
#include "engine/core/row_index.h"
#include "engine/core/value_buffer.h"

namespace vek {

class Column;
class Property;
class RowSet;

// The texts of rows 0, 1, 2, ... of one column, read in order straight from where its handler
// keeps them: a pass over every row (an index built at start-up) without a lookup and a copy per
// row. Each text is what getValue gives.
class TextScan {
 public:
  TextScan() = default;
  TextScan(const TextScan&) = delete;
  TextScan& operator=(const TextScan&) = delete;
  virtual ~TextScan() = default;

  // The next row's text, valid until the next call and while the column does not change.
  virtual std::string_view next() = 0;
  // Passes over the next rows.
  virtual void skip(RowIndex rows) = 0;
};

// Where every row of one text column starts, found in pieces of the column's bytes that separate
// threads may find at once (while nothing changes the column), and then handed to the handler:
// its reads by row need no scan of the column afterwards, and its scans pass over rows at once.
class TextRowStarts {
 public:
  TextRowStarts() = default;
  TextRowStarts(const TextRowStarts&) = delete;
  TextRowStarts& operator=(const TextRowStarts&) = delete;
  virtual ~TextRowStarts() = default;

  size_t pieces() const { return pieceCount_; }
  // Finds the row starts in one piece (below pieces()); each piece once, on any thread.
  virtual void find(size_t piece) = 0;
  // Once every piece is found, on one thread: hands the starts to the handler.
  virtual void finish() = 0;

 protected:
  size_t pieceCount_ = 0;
};

// Values cross this interface in a ValueBuffer whose form depends on the type letter: I and F four
// bytes, D eight, S the text's bytes without a terminating zero, B and M the bytes as stored, V a
// RowSet pointer (no reference added; see rowSetFromValue). A handler may lend its own bytes
// through the buffer; they stay valid until the next change of that handler.
//
// Row numbers are the row numbers of the row set that owns the handler (its column owner). The
// row set changes its own row count before it calls insertValues or removeValues.
class PropHandler {
 public:
  PropHandler() = default;
  PropHandler(const PropHandler&) = delete;
  PropHandler& operator=(const PropHandler&) = delete;
  virtual ~PropHandler() = default;

  // Binds the handler to its row set, once, when the row set adds it: column is its position in
  // the row set's handler list. Records the property id.
  virtual void attach(RowSet* owner, int16_t column, const Property& prop);
  // Called by the stored-table loader after the handler's columns have been read.
  virtual void columnsLoaded() {}
  // Called once after loading a datafile written in the other byte order.
  virtual void toNativeOrder() {}

  // The value new rows take: zero bytes of the type's size for I, F, D and V, empty for S, B, M.
  virtual void defaultValue(ValueBuffer& out) const = 0;
  virtual void getValue(RowIndex row, ValueBuffer& out) = 0;
  virtual void setValue(RowIndex row, const ValueBuffer& value) = 0;
  // Negative when the row's value orders before value, 0 when equal, positive otherwise; only
  // the sign means anything.
  virtual int compareValue(RowIndex row, const ValueBuffer& value) = 0;
  // Opens count rows at position, each holding value; later rows move up.
  virtual void insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) = 0;
  virtual void removeValues(RowIndex position, RowIndex count) = 0;
  // Throws EngineError when storing value would take what the handler keeps past its limits
  // (a Column past 2^32 - 1 bytes): in count new rows at row, or with count 0 in place of row's
  // value. Changes nothing. Row sets ask every column before a change touches any, so a refused
  // change leaves the row set as it was; insertValues and setValue ask too, so that no caller
  // makes a Column wrap. Handlers without such a limit accept everything.
  virtual void checkRoom(RowIndex row, const ValueBuffer& value, RowIndex count);
  // Of the rows rows of the row set, how many from the first may hold another value than
  // defaultValue: every row at or past the answer reads as defaultValue. A stored column answers
  // from the bytes it holds (an all-zero integer column, an empty text column: 0), so that a walk
  // over a table can cost what it holds rather than the rows it claims. The default claims
  // nothing: rows.
  virtual RowIndex rowsWithValues(RowIndex rows) { return rows; }

  // A scan of every row's text in order, or null where the handler has no faster way than
  // getValue row by row. Scans made on one thread may then be read on separate threads at once,
  // while nothing changes the column.
  virtual std::unique_ptr<TextScan> scanTexts() { return nullptr; }
  // The finder of the row starts of a text column kept back to back, or null where the handler
  // needs none.
  virtual std::unique_ptr<TextRowStarts> findRowStarts() { return nullptr; }

  // Memo handlers only: the Column holding a row's memo bytes, and where a memo lives in the file.
  virtual Column* memoColumn(RowIndex row, bool create);
  virtual void setMemoPosition(RowIndex row, uint32_t position);

  // The id of the stored property, -1 until attach.
  int16_t propId() const { return propId_; }

 protected:
  int16_t propId_ = -1;
};

// The value new rows take for a type letter: 8 zero bytes for D, 4 for I and F, a null row-set
// pointer for V, empty for every other letter.
void defaultForType(char type, ValueBuffer& out);

// Compares two loose values of one type letter by that letter's rule, a against b; 0 for a letter
// without a rule.
int compareForType(char type, const ValueBuffer& a, const ValueBuffer& b);

// The per-letter rules, shared by every handler family.
inline int compareInts(int32_t a, int32_t b) {
  return a < b ? -1 : (a == b ? 0 : 1);
}
// Unordered (a NaN on either side) counts as equal.
inline int compareFloats(float a, float b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}
inline int compareDoubles(double a, double b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}
// B and M: unsigned bytes over the shorter length, then the difference of the lengths.
int compareBytes(std::string_view a, std::string_view b);
// S: the system's case-insensitive collation of 8-bit text.
inline int compareTexts(std::string_view a, std::string_view b) {
  return compareNoCase(a, b);
}

}  // namespace vek
