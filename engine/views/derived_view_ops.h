// The view operations that build derived views over a view: sorted views, selections and
// projections. Each result holds its own reference on the view's row set and follows its changes,
// so the caller may let go of the view it was built over. They sit here, beside the classes they
// make, so that the core beneath knows none of them.
#pragma once

#include <utility>

#include "engine/core/view.h"

namespace vek {

// The view an operation built, and whether it could build it: when memory runs out on the way
// the result is a view on a new empty table and built() is false (the half-built views have
// released what they took by then).
class DerivedView : public View {
 public:
  DerivedView(View view, bool built) : View(std::move(view)), built_(built) {}

  bool built() const { return built_; }

 private:
  bool built_;
};

// Every row once, ascending by the properties of keys that the view has (in keys' order), ties
// broken by the view's other properties in column order; the keys are its first columns. A sorted
// view is read-only, and views built over it are not told of changes beneath it.
DerivedView sortOn(const View& view, const View& keys);
// The rows equal to the key on every key property, in the view's order.
DerivedView select(const View& view, const RowHandle& key);
// The rows whose value of each property of low is not below low's, and of each property of high
// not above high's, in the view's order; a bound row without properties sets no bound.
DerivedView selectRange(const View& view, const RowHandle& low, const RowHandle& high);
// The properties of list that the view has, in list's order.
DerivedView project(const View& view, const View& list);
// The view's properties that list lacks, in the view's order.
DerivedView projectWithout(const View& view, const View& list);

}  // namespace vek
