// DerivedRowSet: the forwarding base of every row set built over another (sorted, selected,
// projected and computed views). It holds a reference on its inner row set and is registered as
// one of its dependents for its whole life, so a chain of views dies from the outside in.
#pragma once

#include <memory>

#include "engine/core/row_set.h"

namespace vek {

class DerivedRowSet : public RowSet {
 public:
  explicit DerivedRowSet(RowSet* inner);
  ~DerivedRowSet() override;

  // Its own rows map to themselves; any other target is asked of the inner row set.
  RowIndex mapRow(RowIndex row, RowSet* target) override;
  RowIndex rowCount() override { return inner_->rowCount(); }
  int16_t handlerCount() override { return inner_->handlerCount(); }
  PropHandler* handlerAt(int16_t column) override { return inner_->handlerAt(column); }
  RowSet* columnOwner(int16_t column) override { return inner_->columnOwner(column); }
  int16_t addHandler(const Property& prop, std::unique_ptr<PropHandler> handler) override {
    return inner_->addHandler(prop, std::move(handler));
  }
  // Null without dependents; otherwise a copy of the inner's notice owned by this row set, after
  // this row set's own dependents have prepared for it.
  std::unique_ptr<ChangeNotice> prepareChange(const ChangeNotice& notice) override;
  void setRowCount(int64_t count) override { inner_->setRowCount(count); }

  RowSet* inner() const { return inner_; }

 private:
  RowSet* inner_;
};

}  // namespace vek
