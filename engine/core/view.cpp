/*
 * Gives callers reference-counted access to row sets, down to single cells. A cell access goes
 * from a view to a row handle and on to a cell reference, which checks the row against the current
 * row count and then passes raw bytes through the row set's getCell or setCell. The typed reads
 * and writes convert between C++ values and those bytes. Column scans go to a handler directly,
 * but only when the view's own row set keeps the column.
 */
#include "engine/core/view.h"

#include <algorithm>
#include <string>

#include "engine/core/error.h"
#include "engine/core/table.h"

namespace vek {

ValueRef RowHandle::operator[](const Property& prop) const {
  return ValueRef(*this, prop);
}

bool operator==(const RowHandle& a, const RowHandle& b) {
  return a.rowSet_->compareRows(a.row_, b) == 0;
}

bool operator<=(const RowHandle& a, const RowHandle& b) {
  return b.rowSet_->compareRows(b.row_, a) >= 0;
}

// A fresh table and a given row set both pass through addRef, so the single release in the
// destructor balances either case.
View::View(RowSet* rowSet) : rowSet_(rowSet != nullptr ? rowSet : new Table) {
  rowSet_->addRef();
}

View::View(const View& other) : rowSet_(other.rowSet_) {
  rowSet_->addRef();
}

View& View::operator=(const View& other) {
  if (rowSet_ != other.rowSet_) {
    // The new reference is taken before the old one is dropped: releasing the old row set may
    // destroy it, and with it the last other reference to the new one.
    other.rowSet_->addRef();
    rowSet_->release();
    rowSet_ = other.rowSet_;
  }
  return *this;
}

View::~View() {
  rowSet_->release();
}

int16_t View::propertyAt(int16_t column) const {
  // Must come before handlerAt, which for a Table indexes its handler list without a check.
  if (column < 0 || column >= propertyCount()) {
    throw EngineError("column " + std::to_string(column) + " is outside the view's " +
                      std::to_string(propertyCount()) + " columns");
  }
  return rowSet_->handlerAt(column)->propId();
}

bool View::getCellAt(RowIndex row, int16_t column, ValueBuffer& out) const {
  if (row < 0 || row >= rowCount()) {
    throw EngineError("row " + std::to_string(row) + " is outside the view's " +
                      std::to_string(rowCount()) + " rows");
  }
  Property prop(propertyAt(column));
  return rowSet_->getCell(row, prop.id(), out);
}

RowIndex View::rowsWithValues(int16_t column) const {
  const RowIndex rows = rowCount();
  // A column kept beneath numbers its rows otherwise: its leading rows are not this view's.
  if (rowSet_->columnOwner(column) != rowSet_) return rows;
  // Keeps the handler's answer within the view: an answer of 12 for a view of 10 rows becomes 10.
  return std::clamp(rowSet_->handlerAt(column)->rowsWithValues(rows), RowIndex{0}, rows);
}

RowIndex View::rowsWithValues() const {
  RowIndex most = 0;
  // Stops once one column reaches the row count: with 10 rows and answers of 3 and 10, a third
  // column is not asked.
  for (int16_t c = 0; c < propertyCount() && most < rowCount(); ++c) {
    most = std::max(most, rowsWithValues(c));
  }
  return most;
}

std::unique_ptr<TextScan> View::scanTexts(const Property& prop) const {
  const int16_t column = rowSet_->findHandler(prop.id(), false);
  if (column < 0 || rowSet_->columnOwner(column) != rowSet_) return nullptr;
  return rowSet_->handlerAt(column)->scanTexts();
}

std::unique_ptr<TextRowStarts> View::findRowStarts(const Property& prop) const {
  const int16_t column = rowSet_->findHandler(prop.id(), false);
  if (column < 0 || rowSet_->columnOwner(column) != rowSet_) return nullptr;
  return rowSet_->handlerAt(column)->findRowStarts();
}

int View::compare(const View& other) const {
  return compareRowSets(rowSet_, other.rowSet_);
}

int compareRowSets(RowSet* a, RowSet* b) {
  if (a == b) return 0;
  RowIndex n = a != nullptr ? a->rowCount() : 0;
  RowIndex m = b != nullptr ? b->rowCount() : 0;
  // A null row set counts as 0 rows, so the loop never touches it. With 3 and 5 rows and the first
  // three equal, the counts decide and the result is -1.
  for (RowIndex i = 0; i < n && i < m; ++i) {
    int result = a->compareRows(i, RowHandle(b, i));
    if (result != 0) return result < 0 ? -1 : 1;
  }
  if (n == m) return 0;
  return n > m ? 1 : -1;
}

void ValueRef::checkRow() const {
  RowIndex rows = row_.rowSet()->rowCount();
  if (row_.row() < 0 || row_.row() >= rows) {
    throw EngineError("row " + std::to_string(row_.row()) + " is outside the " +
                      std::to_string(rows) + " rows of its view");
  }
}

void ValueRef::checkNotSubview(const char* what) const {
  if (PropertyRegistry::instance().type(propId_) == 'V') {
    throw EngineError(std::string("cannot store ") + what + " in subview property '" +
                      PropertyRegistry::instance().name(propId_) + "'");
  }
}

bool ValueRef::getRaw(ValueBuffer& out) const {
  checkRow();
  return row_.rowSet()->getCell(row_.row(), propId_, out);
}

void ValueRef::setRaw(const ValueBuffer& value) const {
  checkRow();
  row_.rowSet()->setCell(row_.row(), propId_, value);
}

int32_t ValueRef::asInt() const {
  ValueBuffer value;
  return getRaw(value) ? value.get<int32_t>() : 0;
}

double ValueRef::asFloat() const {
  ValueBuffer value;
  return getRaw(value) ? static_cast<double>(value.get<float>()) : 0.0;
}

double ValueRef::asDouble() const {
  ValueBuffer value;
  return getRaw(value) ? value.get<double>() : 0.0;
}

std::string ValueRef::asString() const {
  ValueBuffer value;
  return getRaw(value) ? std::string(value.bytes()) : std::string();
}

ValueBuffer ValueRef::asBytes() const {
  ValueBuffer value;
  // The result can be ignored: when the property is missing, the buffer stays empty as
  // constructed.
  getRaw(value);
  return value;
}

View ValueRef::asView() const {
  // Tested before the read, because the bytes of another type must not be taken for a row set.
  if (PropertyRegistry::instance().type(propId_) != 'V') return View();
  ValueBuffer value;
  return View(getRaw(value) ? rowSetFromValue(value) : nullptr);
}

void ValueRef::setInt(int32_t value) const {
  checkNotSubview("an integer");
  ValueBuffer raw;
  raw.set(value);
  setRaw(raw);
}

void ValueRef::setFloat(double value) const {
  checkNotSubview("a float");
  ValueBuffer raw;
  // The narrowing loses digits: 0.1 reads back as about 0.1000000015.
  raw.set(static_cast<float>(value));
  setRaw(raw);
}

void ValueRef::setDouble(double value) const {
  checkNotSubview("a double");
  ValueBuffer raw;
  raw.set(value);
  setRaw(raw);
}

void ValueRef::setString(std::string_view text) const {
  checkNotSubview("a text");
  // Stored texts never hold a zero byte: the text ends at the first one.
  text = text.substr(0, text.find('\0'));
  // Without a zero byte the whole text is kept; a five-byte text with a zero as its third byte is
  // cut to two. The buffer only borrows, so the caller's text must live until setRaw returns.
  ValueBuffer raw;
  raw.borrow(text.data(), text.size());
  setRaw(raw);
}

void ValueRef::setBytes(const ValueBuffer& value) const {
  checkNotSubview("bytes");
  setRaw(value);
}

void ValueRef::setView(const View& view) const {
  ValueBuffer raw;
  setRowSetValue(raw, view.rowSet());
  setRaw(raw);
}

}  // namespace vek
