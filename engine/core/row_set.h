// Row sets: the reference-counted containers of rows behind every view. A row set keeps no cells
// itself; each column is one PropHandler. Row sets stack: a derived row set registers with the
// row set beneath it (its inner) as a dependent and is told of every change before and after it
// happens, through ChangeNotices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/prop_handler.h"
#include "engine/core/row_index.h"
#include "engine/core/value_buffer.h"

namespace vek {

class HeldValue;
class Property;
class RowHandle;
class RowSet;

// The raw form of a V value: the pointer of the nested row set, without a reference of its own.
void setRowSetValue(ValueBuffer& out, RowSet* rowSet);
// The row set a V value names; null for a null pointer and for any buffer that is not exactly one
// pointer long, so that bytes of another type are never taken for a row set.
RowSet* rowSetFromValue(const ValueBuffer& value);

enum class ChangeKind : int16_t {
  none = 0,
  setRow = 1,      // row, source
  insertRows = 2,  // row (position), count, source
  removeRows = 3,  // row (position), count
  moveRow = 4,     // row (from), count (to)
  setCell = 5,     // row, propId, value
};

// One pending change of a row set, announced to its dependents before it is made (prepareChange)
// and after (applyChange). A dependent that has dependents of its own answers prepareChange with
// a notice of its own, describing the change in its row numbers; those notices form a chain under
// the owner's notice (firstSub, then next) and are finished, in turn, once the change is made.
// The source and value pointers are the arguments of the change and live as long as it does.
struct ChangeNotice {
  explicit ChangeNotice(RowSet* owner) : owner(owner) {}

  RowSet* owner;
  std::unique_ptr<ChangeNotice> firstSub;
  std::unique_ptr<ChangeNotice> next;
  ChangeKind kind = ChangeKind::none;
  RowIndex row = 0;
  int16_t propId = -1;
  RowIndex count = 0;
  const RowHandle* source = nullptr;
  const ValueBuffer* value = nullptr;
};

// The abstract row container that every kind of row set implements. Born with a reference count
// of 0; each View, DerivedRowSet, OwnedRow and subview cell on it holds one reference, and the
// release of the last one deletes it.
//
// Row numbers are not checked by reads (getCell, compareRows); the change operations refuse rows
// outside the row set, counts that would pass kMaxRowCount, values a column has no room for and
// type letters without a handler with EngineError, before anything changes.
class RowSet {
 public:
  RowSet() = default;
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;

  // Compares this row set's row with other, column by column in this row set's column order; a
  // property that other lacks counts as its empty value, properties only other has are ignored.
  virtual int compareRows(RowIndex row, const RowHandle& other);
  // The number of this row in target's rows, or -1 when target is not beneath this row set.
  virtual RowIndex mapRow(RowIndex row, RowSet* target);
  virtual RowIndex rowCount() = 0;
  // Inserts count copies of source at position, creating the columns of source that this row set
  // lacks; columns source lacks get their empty value.
  virtual void insertRows(RowIndex position, const RowHandle& source, RowIndex count);
  virtual void removeRows(RowIndex position, RowIndex count);
  // Moves row from so that it ends up before the row that was at to (at to - 1 when moving down).
  virtual void moveRow(RowIndex from, RowIndex to);
  virtual int16_t handlerCount() = 0;
  virtual PropHandler* handlerAt(int16_t column) = 0;
  // The row set in whose row numbers the handler of column is indexed.
  virtual RowSet* columnOwner(int16_t column) = 0;
  // Takes ownership of handler, which stores prop; returns its column index.
  virtual int16_t addHandler(const Property& prop, std::unique_ptr<PropHandler> handler) = 0;
  // Fills out with the row's value of the property and returns true, or returns false (out
  // untouched) when the row set lacks the property.
  virtual bool getCell(RowIndex row, int16_t propId, ValueBuffer& out);
  // Stores value in the row, creating the column when missing; an empty value stores the type's
  // empty value.
  virtual void setCell(RowIndex row, int16_t propId, const ValueBuffer& value);
  // Called on each dependent before its inner changes; returns this row set's own notice when it
  // has dependents to tell, else null.
  virtual std::unique_ptr<ChangeNotice> prepareChange(const ChangeNotice& notice);
  // Called on each dependent after its inner has changed.
  virtual void applyChange(const ChangeNotice& notice);
  // Called on each dependent when the column list beneath it has changed: handlers added,
  // cleared, replaced or rebuilt in another order (a stored table reshaped). A view that keeps
  // column positions of its inner row set marks them for resolving again by property id before
  // its next use; every row set passes the news on to its own dependents.
  virtual void innerStructureChanged() { announceStructureChange(); }
  virtual ~RowSet();
  // A new, unattached handler of the in-memory family for the letter, or null for a letter
  // without a handler class.
  virtual std::unique_ptr<PropHandler> createHandler(char type);
  // Sets the number of rows without touching any column (callers keep the handlers in step).
  // Takes 64 bits so that a total past kMaxRowCount is refused, not wrapped.
  virtual void setRowCount(int64_t count) = 0;

  void addRef() { ++refCount_; }
  // Drops one reference; the last one deletes the row set.
  void release();
  int32_t refCount() const { return refCount_; }

  // The column of the property, or -1. With create, a missing column is made by createHandler and
  // filled with the empty value for every existing row; a letter without a handler class is
  // refused with EngineError.
  int16_t findHandler(int16_t propId, bool create);
  // Copies every value of source into row, creating missing columns; columns source lacks get
  // their empty value. The row count does not change. Virtual so that derived views can keep
  // their own rules for writes (read-only views ignore it, projections write their parent).
  virtual void setRow(RowIndex row, const RowHandle& source);
  // The value of column at row, read from its handler in the column owner's row numbers. A row
  // that maps to no row of the owner (a view over a sorted view is not told of changes beneath
  // it) reads as the column's empty value, so that no handler is read outside its rows.
  void getColumnValue(RowIndex row, int16_t column, ValueBuffer& out);
  // The handler's comparison of column at row against value, with the same rule for a row that
  // maps to no row of the owner.
  int compareColumnValue(RowIndex row, int16_t column, const ValueBuffer& value);

  void registerDependent(RowSet* dependent);
  // Moves the last dependent into the leaving one's place, so the order of the others may change.
  void unregisterDependent(RowSet* dependent);
  bool hasDependents() const { return !dependents_.empty(); }
  const std::vector<RowSet*>& dependents() const { return dependents_; }

 protected:
  // The two halves of announcing a change, for every change operation: prepareNotice asks each
  // dependent for prepareChange, chaining their notices (with no dependents the notice's kind
  // becomes none and nothing else happens); finishNotice, after the change, calls applyChange on
  // each dependent and finishes that dependent's own notice, which reaches its dependents.
  void prepareNotice(ChangeNotice& notice);
  void finishNotice(ChangeNotice& notice);
  // Tells every dependent, and through them the whole chain above, that this row set's column
  // list has changed. Dependents only take note: nothing is read while the list is rebuilt.
  void announceStructureChange();

  struct HandlerCacheEntry {
    int16_t prop = -1;
    int16_t index = 0;
  };
  // findHandler's remembered column for the property (to be checked against the handler list).
  const HandlerCacheEntry& cachedColumn(int16_t propId) const {
    return handlerCache_[static_cast<uint16_t>(propId) % kHandlerCacheSize];
  }

  // Forgets the handler searches; for row sets whose handler list is rebuilt.
  void resetHandlerCache() {
    for (HandlerCacheEntry& entry : handlerCache_) entry.prop = -1;
  }

  // Makes the missing column of propId, for findHandler and for the columns a change copies in:
  // adds handler (already checked to exist for the type letter) and fills it with the empty value
  // for every row; returns its column index. A derived view that keeps no columns of its own and
  // numbers its rows differently from the row set beneath it overrides this to make the column
  // beneath it instead, so that the new column holds a value for every row there.
  virtual int16_t addColumn(int16_t propId, std::unique_ptr<PropHandler> handler);

 private:
  // Makes, before anything changes, every column of source that this row set lacks, so that a
  // refused type letter leaves the row set as it was.
  void addColumnsOf(RowSet* source);
  std::unique_ptr<PropHandler> newHandler(int16_t propId);
  // The row of the column owner that row maps to, or -1 when it maps to none of its rows.
  RowIndex ownerRow(RowIndex row, int16_t column);
  // Every value of a source row, read before the change that copies it begins: the source may be
  // a view over this very row set (a slice of it, say), whose rows the change moves or ends, and
  // while a change is under way this row set's count and its columns disagree.
  class SourceValues {
   public:
    explicit SourceValues(const RowHandle& source);
    ~SourceValues();
    SourceValues(const SourceValues&) = delete;
    SourceValues& operator=(const SourceValues&) = delete;

    // The source's columns, in its order.
    int16_t count() const { return count_; }
    int16_t propId(int16_t column) const;
    const ValueBuffer& at(int16_t column) const;
    // The value of the property, or null when the source lacks it.
    const ValueBuffer* find(int16_t propId) const;

   private:
    struct Entry;
    int16_t count_;
    // One block for every column, made once per change.
    std::unique_ptr<Entry[]> entries_;
  };

  // Asks every column for room to store the source's values in count new rows at row, or with
  // count 0 in place of row's values (PropHandler::checkRoom), before anything changes.
  void checkRoom(RowIndex row, const SourceValues& values, RowIndex count);
  void checkRow(RowIndex row, const char* operation);

  int32_t refCount_ = 0;
  std::vector<RowSet*> dependents_;
  // The columns of the last properties searched, by the low bits of their ids: callers that read
  // several properties of each row in turn (a prefix search, a selection on two keys) find each
  // one without a scan.
  static constexpr int kHandlerCacheSize = 16;
  HandlerCacheEntry handlerCache_[kHandlerCacheSize];
};

}  // namespace vek
