/*
 * Carries out changes to a row set and tells the row sets stacked on it about them. Each change
 * operation checks its arguments first. Those that copy a row next create missing columns, read
 * the source's values and ask the columns for room. Then prepareNotice collects the dependents'
 * own notices, the handlers are updated one by one, and finishNotice passes the finished change up
 * the stack. That order matters: a refusal has to come before prepareNotice, because a dependent
 * told of a coming change has no way here to hear that it was dropped.
 */
#include "engine/core/row_set.h"

#include <cassert>
#include <string>
#include <utility>

#include "engine/core/array_handlers.h"
#include "engine/core/error.h"
#include "engine/core/held_value.h"
#include "engine/core/prop_handler.h"
#include "engine/core/property.h"
#include "engine/core/quoted_text.h"
#include "engine/core/view.h"

namespace vek {

// The test runs on 64 bits, before the narrowing cast: a full row set of 2147483647 rows plus 1
// arrives as 2147483648 and is refused instead of turning negative.
RowIndex checkedRowCount(int64_t count) {
  if (count < 0 || count > kMaxRowCount) {
    throw EngineError("a row count of " + std::to_string(count) + " is outside 0 to " +
                      std::to_string(kMaxRowCount) + ", the rows a row set can hold");
  }
  return static_cast<RowIndex>(count);
}

void setRowSetValue(ValueBuffer& out, RowSet* rowSet) {
  out.set(rowSet);
}

RowSet* rowSetFromValue(const ValueBuffer& value) {
  if (static_cast<size_t>(value.length()) != sizeof(RowSet*)) return nullptr;
  return value.get<RowSet*>();
}

// Detaches the value from the cell it was read from, so that the cell can be removed or
// overwritten. A nested row set still at count 0 gets no reference, since dropping that reference
// again would bring it back to 0 and delete it.
void HeldValue::hold(int16_t propId) {
  buffer_.makeOwned();
  if (PropertyRegistry::instance().type(propId) != 'V') return;
  RowSet* rowSet = rowSetFromValue(buffer_);
  if (rowSet != nullptr && rowSet->refCount() > 0) {
    rowSet->addRef();
    held_ = rowSet;
  }
}

RowSet::~RowSet() {
  assert(dependents_.empty());
}

// The object may be gone when this returns, so a caller must not touch it after giving up its own
// reference.
void RowSet::release() {
  assert(refCount_ > 0);
  if (--refCount_ == 0) delete this;
}

// The first column that differs decides. The other row is read by property id, so the two row sets
// may hold their columns in different orders.
int RowSet::compareRows(RowIndex row, const RowHandle& other) {
  ValueBuffer value;
  int16_t columns = handlerCount();
  for (int16_t i = 0; i < columns; ++i) {
    PropHandler* handler = handlerAt(i);
    if (!other.rowSet()->getCell(other.row(), handler->propId(), value)) {
      handler->defaultValue(value);
    }
    int result = compareColumnValue(row, i, value);
    if (result != 0) return result;
  }
  return 0;
}

RowIndex RowSet::mapRow(RowIndex row, RowSet* target) {
  return target == this ? row : -1;
}

void RowSet::insertRows(RowIndex position, const RowHandle& source, RowIndex count) {
  RowIndex old = rowCount();
  if (position < 0 || position > old || count < 0) {
    throw EngineError("insertRows: cannot insert " + std::to_string(count) + " rows at " +
                      std::to_string(position) + " into " + std::to_string(old) + " rows");
  }
  RowIndex total = checkedRowCount(int64_t{old} + count);
  RowSet* from = source.rowSet();
  KeepAlive keepSource(from);
  // Must run before the values are read: the source may be a view over this row set and show the
  // new columns too. It also lets the findHandler calls below pass false, as each property copied
  // has a column by then.
  addColumnsOf(from);
  SourceValues values(source);
  checkRoom(position, values, count);

  ChangeNotice notice(this);
  notice.kind = ChangeKind::insertRows;
  notice.row = position;
  notice.count = count;
  notice.source = &source;
  prepareNotice(notice);

  setRowCount(total);
  for (int16_t i = 0; i < values.count(); ++i) {
    handlerAt(findHandler(values.propId(i), false))->insertValues(position, values.at(i), count);
  }
  // Columns the source lacks must grow by the same count, or their later rows would no longer line
  // up with the rest. With columns A, B and C here and a source of A and C, only B is filled here.
  if (handlerCount() > values.count()) {
    ValueBuffer empty;
    for (int16_t i = 0; i < handlerCount(); ++i) {
      PropHandler* handler = handlerAt(i);
      if (values.find(handler->propId()) != nullptr) continue;
      handler->defaultValue(empty);
      handler->insertValues(position, empty, count);
    }
  }
  finishNotice(notice);
}

void RowSet::removeRows(RowIndex position, RowIndex count) {
  RowIndex rows = rowCount();
  // Written as a subtraction because position + count could overflow. With 10 rows, position 5 and
  // count 2147483647, the right side is -2147483637 and the call is refused.
  if (position < 0 || count < 0 || position > rows - count) {
    throw EngineError("removeRows: cannot remove " + std::to_string(count) + " rows at " +
                      std::to_string(position) + " from " + std::to_string(rows) + " rows");
  }
  ChangeNotice notice(this);
  notice.kind = ChangeKind::removeRows;
  notice.row = position;
  notice.count = count;
  prepareNotice(notice);

  setRowCount(rows - count);
  int16_t columns = handlerCount();
  for (int16_t i = 0; i < columns; ++i) handlerAt(i)->removeValues(position, count);
  finishNotice(notice);
}

void RowSet::moveRow(RowIndex from, RowIndex to) {
  RowIndex rows = rowCount();
  if (from < 0 || from >= rows || to < 0 || to > rows) {
    throw EngineError("moveRow: cannot move row " + std::to_string(from) + " to " +
                      std::to_string(to) + " in " + std::to_string(rows) + " rows");
  }
  ChangeNotice notice(this);
  notice.kind = ChangeKind::moveRow;
  notice.row = from;
  // Dependents receive the destination as the caller gave it, not the adjusted target computed
  // below.
  notice.count = to;
  prepareNotice(notice);

  if (from != to) {
    // Taking the row out first shifts the later rows up by one. Moving row 1 to 4 therefore
    // inserts at 3, while moving row 3 to 1 inserts at 1 unchanged.
    RowIndex target = to > from ? to - 1 : to;
    int16_t columns = handlerCount();
    for (int16_t i = 0; i < columns; ++i) {
      PropHandler* handler = handlerAt(i);
      // removeValues frees the row's bytes (and drops its subview reference) before the value is
      // inserted again, so the value must not be the handler's own.
      HeldValue value;
      handler->getValue(from, value.buffer());
      value.hold(handler->propId());
      handler->removeValues(from, 1);
      handler->insertValues(target, value.buffer(), 1);
    }
  }
  finishNotice(notice);
}

// The row goes to the handler as it is, without the mapping getColumnValue does, so this version
// suits a row set whose handlers are indexed by its own rows.
bool RowSet::getCell(RowIndex row, int16_t propId, ValueBuffer& out) {
  int16_t column = findHandler(propId, false);
  if (column < 0) return false;
  handlerAt(column)->getValue(row, out);
  return true;
}

void RowSet::setCell(RowIndex row, int16_t propId, const ValueBuffer& value) {
  checkRow(row, "setCell");
  int16_t column = findHandler(propId, true);
  PropHandler* handler = handlerAt(column);
  ValueBuffer empty;
  if (value.empty()) handler->defaultValue(empty);
  const ValueBuffer& stored = value.empty() ? empty : value;
  handler->checkRoom(row, stored, 0);

  ChangeNotice notice(this);
  notice.kind = ChangeKind::setCell;
  notice.row = row;
  notice.propId = propId;
  // The notice carries the caller's value, which may be empty, while the handler gets the
  // substitute in stored.
  notice.value = &value;
  prepareNotice(notice);

  handler->setValue(row, stored);
  finishNotice(notice);
}

// A row set that returns null here adds nothing to the chain but is still sent applyChange.
std::unique_ptr<ChangeNotice> RowSet::prepareChange(const ChangeNotice&) {
  return nullptr;
}

void RowSet::applyChange(const ChangeNotice&) {}

std::unique_ptr<PropHandler> RowSet::createHandler(char type) {
  return makeArrayHandler(type);
}

int16_t RowSet::findHandler(int16_t propId, bool create) {
  // The cache is checked against the handler list, so a list rebuilt beneath a derived row set
  // never yields a stale column.
  HandlerCacheEntry& cached = handlerCache_[static_cast<uint16_t>(propId) % kHandlerCacheSize];
  // Ids 16 apart, such as 3 and 19, share a slot, so the id is compared first. The last test also
  // turns away an unused slot, whose -1 would match a search for id -1.
  if (propId == cached.prop && cached.index < handlerCount() &&
      handlerAt(cached.index)->propId() == propId) {
    return cached.index;
  }
  // Scans from the end, so the last of several columns with the same property wins;
  // SourceValues::find follows the same rule. A failed search is not remembered.
  for (int16_t i = static_cast<int16_t>(handlerCount() - 1); i >= 0; --i) {
    if (handlerAt(i)->propId() == propId) {
      cached.prop = propId;
      cached.index = i;
      return i;
    }
  }
  if (!create) return -1;
  return addColumn(propId, newHandler(propId));
}

void RowSet::setRow(RowIndex row, const RowHandle& source) {
  checkRow(row, "setRow");
  RowSet* from = source.rowSet();
  // The source can be a nested row set held by a cell of the row being overwritten. The notice
  // points to it until finishNotice is done, so it has to outlast the loss of that cell's
  // reference.
  KeepAlive keepSource(from);
  addColumnsOf(from);
  SourceValues values(source);
  checkRoom(row, values, 0);

  ChangeNotice notice(this);
  notice.kind = ChangeKind::setRow;
  notice.row = row;
  notice.source = &source;
  prepareNotice(notice);

  for (int16_t i = 0; i < values.count(); ++i) {
    handlerAt(findHandler(values.propId(i), false))->setValue(row, values.at(i));
  }
  if (handlerCount() > values.count()) {
    ValueBuffer empty;
    for (int16_t i = 0; i < handlerCount(); ++i) {
      PropHandler* handler = handlerAt(i);
      if (values.find(handler->propId()) != nullptr) continue;
      handler->defaultValue(empty);
      handler->setValue(row, empty);
    }
  }
  finishNotice(notice);
}

void RowSet::getColumnValue(RowIndex row, int16_t column, ValueBuffer& out) {
  RowIndex mapped = ownerRow(row, column);
  if (mapped < 0) {
    handlerAt(column)->defaultValue(out);
  } else {
    handlerAt(column)->getValue(mapped, out);
  }
}

// Without an owner row there is no cell to hand to the handler, so the type's empty value is
// compared by the rules of the type letter.
int RowSet::compareColumnValue(RowIndex row, int16_t column, const ValueBuffer& value) {
  PropHandler* handler = handlerAt(column);
  RowIndex mapped = ownerRow(row, column);
  if (mapped >= 0) return handler->compareValue(mapped, value);
  ValueBuffer empty;
  handler->defaultValue(empty);
  return compareForType(PropertyRegistry::instance().type(handler->propId()), empty, value);
}

// With 10 rows in the owner, a mapped row of 12 gives -1. A -1 from mapRow passes the comparison
// and comes back unchanged.
RowIndex RowSet::ownerRow(RowIndex row, int16_t column) {
  RowSet* owner = columnOwner(column);
  RowIndex mapped = mapRow(row, owner);
  return mapped < owner->rowCount() ? mapped : -1;
}

// Stores the bare pointer and takes no reference, so a dependent must unregister before it is
// destroyed.
void RowSet::registerDependent(RowSet* dependent) {
  dependents_.push_back(dependent);
}

void RowSet::unregisterDependent(RowSet* dependent) {
  for (size_t i = 0; i < dependents_.size(); ++i) {
    if (dependents_[i] == dependent) {
      dependents_[i] = dependents_.back();
      dependents_.pop_back();
      break;
    }
  }
  // pop_back keeps the vector's capacity; swapping with a fresh vector gives the memory back once
  // the last dependent has left.
  if (dependents_.empty()) std::vector<RowSet*>().swap(dependents_);
}

// The chain follows the order of dependents_, which finishNotice relies on. The list is walked
// with iterators, so prepareChange must not register or unregister a dependent of this row set.
void RowSet::prepareNotice(ChangeNotice& notice) {
  if (dependents_.empty()) {
    notice.kind = ChangeKind::none;
    return;
  }
  std::unique_ptr<ChangeNotice>* tail = &notice.firstSub;
  while (*tail) tail = &(*tail)->next;
  for (RowSet* dependent : dependents_) {
    std::unique_ptr<ChangeNotice> sub = dependent->prepareChange(notice);
    if (!sub) continue;
    *tail = std::move(sub);
    tail = &(*tail)->next;
  }
}

void RowSet::finishNotice(ChangeNotice& notice) {
  if (notice.kind == ChangeKind::none) return;
  // By index: a dependent may leave the list while it applies the change.
  for (size_t i = 0; i < dependents_.size(); ++i) {
    RowSet* dependent = dependents_[i];
    dependent->applyChange(notice);
    // Only the head of the chain is compared. With dependents A, B and C where B alone gave a
    // notice, A is passed over, B takes the head, and C finds the chain empty. B has applied the
    // change before its own dependents hear of it.
    if (notice.firstSub && notice.firstSub->owner == dependent) {
      std::unique_ptr<ChangeNotice> sub = std::move(notice.firstSub);
      notice.firstSub = std::move(sub->next);
      dependent->finishNotice(*sub);
    }
  }
}

void RowSet::announceStructureChange() {
  for (size_t i = 0; i < dependents_.size(); ++i) dependents_[i]->innerStructureChanged();
}

// Works in two passes because newHandler can throw: handlers are gathered in made first and
// attached only when all exist. If the third of three is refused, the first two are discarded
// unattached. The seen test keeps a property that occurs twice in the source from getting two
// columns.
void RowSet::addColumnsOf(RowSet* source) {
  if (source == this) return;
  std::vector<std::pair<int16_t, std::unique_ptr<PropHandler>>> made;
  int16_t columns = source->handlerCount();
  for (int16_t i = 0; i < columns; ++i) {
    int16_t propId = source->handlerAt(i)->propId();
    if (findHandler(propId, false) >= 0) continue;
    bool seen = false;
    for (const auto& entry : made) seen = seen || entry.first == propId;
    if (!seen) made.emplace_back(propId, newHandler(propId));
  }
  for (auto& [propId, handler] : made) addColumn(propId, std::move(handler));
}

int16_t RowSet::addColumn(int16_t propId, std::unique_ptr<PropHandler> handler) {
  Property prop(propId);
  PropHandler* added = handler.get();
  int16_t column = addHandler(prop, std::move(handler));
  RowIndex rows = rowCount();
  // A new column starts without values, so the existing rows are inserted at 0 as one block; with
  // a negative column the handler is left alone, as ownership of it has already passed on.
  if (column >= 0 && rows > 0) {
    ValueBuffer empty;
    added->defaultValue(empty);
    added->insertValues(0, empty, rows);
  }
  return column;
}

std::unique_ptr<PropHandler> RowSet::newHandler(int16_t propId) {
  Property prop(propId);
  std::unique_ptr<PropHandler> handler = createHandler(prop.type());
  if (!handler) {
    throw EngineError(std::string("no column handler exists for type '") + prop.type() +
                      "' of property " + quoteText(prop.name()));
  }
  return handler;
}

// Asks this row set's columns rather than the source's, because the empty values stored for
// properties the source lacks need room as well.
void RowSet::checkRoom(RowIndex row, const SourceValues& values, RowIndex count) {
  ValueBuffer empty;
  int16_t columns = handlerCount();
  for (int16_t i = 0; i < columns; ++i) {
    PropHandler* handler = handlerAt(i);
    const ValueBuffer* value = values.find(handler->propId());
    if (value == nullptr) {
      handler->defaultValue(empty);
      value = &empty;
    }
    handler->checkRoom(row, *value, count);
  }
}

struct RowSet::SourceValues::Entry {
  int16_t propId = -1;
  HeldValue value;
};

// count_ is declared before entries_ and so is set in time to size the block. Each value is held
// right after it is read, before anything can change the cell it came from.
RowSet::SourceValues::SourceValues(const RowHandle& source)
    : count_(source.rowSet()->handlerCount()), entries_(std::make_unique<Entry[]>(size_t(count_))) {
  RowSet* from = source.rowSet();
  for (int16_t i = 0; i < count_; ++i) {
    Entry& entry = entries_[i];
    entry.propId = from->handlerAt(i)->propId();
    from->getColumnValue(source.row(), i, entry.value.buffer());
    entry.value.hold(entry.propId);
  }
}

// Defined here, where Entry is complete, because deleting the array needs the full type and the
// header only declares it.
RowSet::SourceValues::~SourceValues() = default;

int16_t RowSet::SourceValues::propId(int16_t column) const {
  return entries_[column].propId;
}

const ValueBuffer& RowSet::SourceValues::at(int16_t column) const {
  return entries_[column].value.buffer();
}

const ValueBuffer* RowSet::SourceValues::find(int16_t propId) const {
  // The last column of the property, as findHandler would find it in the source.
  for (int16_t i = count_; i-- > 0;) {
    if (entries_[i].propId == propId) return &entries_[i].value.buffer();
  }
  return nullptr;
}

void RowSet::checkRow(RowIndex row, const char* operation) {
  RowIndex rows = rowCount();
  if (row < 0 || row >= rows) {
    throw EngineError(std::string(operation) + ": row " + std::to_string(row) + " is outside the " +
                      std::to_string(rows) + " rows");
  }
}

}  // namespace vek
