#include "engine/core/derived_row_set.h"

namespace vek {

DerivedRowSet::DerivedRowSet(RowSet* inner) : inner_(inner) {
  // Registering may fail for want of memory; the reference is taken only once nothing else can.
  inner_->registerDependent(this);
  inner_->addRef();
}

DerivedRowSet::~DerivedRowSet() {
  inner_->unregisterDependent(this);
  inner_->release();
}

RowIndex DerivedRowSet::mapRow(RowIndex row, RowSet* target) {
  return target == this ? row : inner_->mapRow(row, target);
}

std::unique_ptr<ChangeNotice> DerivedRowSet::prepareChange(const ChangeNotice& notice) {
  if (!hasDependents()) return nullptr;
  auto own = std::make_unique<ChangeNotice>(this);
  own->kind = notice.kind;
  own->row = notice.row;
  own->count = notice.count;
  own->propId = notice.propId;
  own->source = notice.source;
  own->value = notice.value;
  prepareNotice(*own);
  return own;
}

}  // namespace vek
