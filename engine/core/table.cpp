#include "engine/core/table.h"

#include <string>

#include "engine/core/array_handlers.h"
#include "engine/core/error.h"
#include "engine/core/property.h"

namespace vek {

Table::Table(PersistentOwner* persistentOwner, HandlerFactory factory)
    : persistentOwner_(persistentOwner),
      factory_(factory != nullptr ? factory : makeArrayHandler) {}

Table::~Table() {
  clearHandlers();
}

int16_t Table::addHandler(const Property& prop, std::unique_ptr<PropHandler> handler) {
  if (!handler) {
    throw EngineError("no handler given for property '" + prop.name() + "'");
  }
  if (handlers_.size() >= static_cast<size_t>(INT16_MAX)) {
    throw EngineError("a table holds at most 32767 columns");
  }
  prop.adjustRefs(1);
  int16_t column = static_cast<int16_t>(handlers_.size());
  handlers_.push_back(std::move(handler));
  handlers_.back()->attach(this, column, prop);
  announceStructureChange();
  return column;
}

int16_t Table::addColumn(int16_t propId, std::unique_ptr<PropHandler> handler) {
  const size_t before = handlers_.size();
  try {
    return RowSet::addColumn(propId, std::move(handler));
  } catch (...) {
    if (handlers_.size() > before) {
      std::unique_ptr<PropHandler> added = std::move(handlers_.back());
      handlers_.pop_back();
      resetHandlerCache();
      announceStructureChange();
      added.reset();
      PropertyRegistry::instance().adjustRefs(propId, -1);
    }
    throw;
  }
}

bool Table::getCell(RowIndex row, int16_t propId, ValueBuffer& out) {
  // The cache findHandler keeps, checked against the list directly: the read every cell of a
  // stored or in-memory table goes through, without the calls through RowSet's interface.
  const HandlerCacheEntry& cached = cachedColumn(propId);
  const auto index = static_cast<size_t>(cached.index);
  if (cached.prop == propId && index < handlers_.size() && handlers_[index]->propId() == propId) {
    handlers_[index]->getValue(row, out);
    return true;
  }
  return RowSet::getCell(row, propId, out);
}

std::unique_ptr<PropHandler> Table::createHandler(char type) {
  return factory_(type);
}

void Table::setRowCount(int64_t count) {
  rows_ = checkedRowCount(count);
  if (persistentOwner_ != nullptr) persistentOwner_->storeRowCount(rows_);
}

void Table::clearHandlers() {
  // Moved out first: a subview handler's teardown may release row sets that look at this table.
  std::vector<std::unique_ptr<PropHandler>> handlers = std::move(handlers_);
  handlers_.clear();
  resetHandlerCache();
  // Before any handler goes: its teardown may run code that looks at views over this table.
  announceStructureChange();
  for (std::unique_ptr<PropHandler>& handler : handlers) {
    int16_t propId = handler->propId();
    handler.reset();
    PropertyRegistry::instance().adjustRefs(propId, -1);
  }
}

std::unique_ptr<PropHandler> Table::replaceHandler(int16_t column,
                                                   std::unique_ptr<PropHandler> handler) {
  if (!handler) throw EngineError("no handler given to replace column " + std::to_string(column));
  Property prop(handlers_[column]->propId());
  handler->attach(this, column, prop);
  std::swap(handlers_[column], handler);
  announceStructureChange();
  return handler;
}

}  // namespace vek
