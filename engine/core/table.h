// Table: the row set that owns its columns (one handler per property) and its row count. In-memory
// tables make their columns with the in-memory handler family; a stored table is bound to the
// persistent side that keeps its row count and is given its handlers by the stored-table code.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/prop_handler.h"
#include "engine/core/row_set.h"

namespace vek {

// The persistent side of a stored table (its table node), told of every new row count.
class PersistentOwner {
 public:
  virtual void storeRowCount(RowIndex count) = 0;

 protected:
  ~PersistentOwner() = default;
};

// Makes a new, unattached handler for a type letter, or null for a letter without a handler class.
using HandlerFactory = std::unique_ptr<PropHandler> (*)(char type);

// Invariant: every handler holds exactly rowCount() values.
class Table : public RowSet {
 public:
  // persistentOwner is null for a table that lives in memory only. factory makes the columns that
  // findHandler creates on demand; the default is the in-memory family (makeArrayHandler).
  explicit Table(PersistentOwner* persistentOwner = nullptr, HandlerFactory factory = nullptr);
  ~Table() override;

  RowIndex rowCount() override { return rows_; }
  // RowSet's getCell, with the column found in this table's own list.
  bool getCell(RowIndex row, int16_t propId, ValueBuffer& out) override;
  int16_t handlerCount() override { return static_cast<int16_t>(handlers_.size()); }
  PropHandler* handlerAt(int16_t column) override { return handlers_[column].get(); }
  RowSet* columnOwner(int16_t) override { return this; }
  // Adds a reference to the property for as long as the handler lives here, appends the handler and
  // attaches it. Throws EngineError for a null handler or past 32767 columns.
  int16_t addHandler(const Property& prop, std::unique_ptr<PropHandler> handler) override;
  std::unique_ptr<PropHandler> createHandler(char type) override;
  // Stores the count (refused with EngineError outside 0 to kMaxRowCount) and passes it to the
  // persistent owner.
  void setRowCount(int64_t count) override;

  // Like addHandler, the two changes of the handler list below tell the views over the table, so
  // that none of them keeps a column position of the old list.
  // Deletes every handler, dropping their property references; the row count stays.
  void clearHandlers();
  // Puts handler in place of the handler at column, attaching it with the same property, and
  // returns the old one; used when a stored table is detached from its datafile.
  std::unique_ptr<PropHandler> replaceHandler(int16_t column, std::unique_ptr<PropHandler> handler);

  PersistentOwner* persistentOwner() const { return persistentOwner_; }
  void setPersistentOwner(PersistentOwner* owner) { persistentOwner_ = owner; }

 protected:
  // A new column that cannot take the empty value for every row (memory runs out, or a
  // column-backed handler refuses the size) leaves the table again before the failure goes on,
  // so that every handler keeps holding exactly rowCount() values.
  int16_t addColumn(int16_t propId, std::unique_ptr<PropHandler> handler) override;

 private:
  RowIndex rows_ = 0;
  PersistentOwner* persistentOwner_;
  std::vector<std::unique_ptr<PropHandler>> handlers_;
  HandlerFactory factory_;
};

}  // namespace vek
