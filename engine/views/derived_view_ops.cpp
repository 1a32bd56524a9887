// View's operations that build derived views (declared in engine/core/view.h): sorted views,
// selections and projections. They are defined here, beside the classes they make, so that the
// core beneath this layer knows none of them.
#include <new>

#include "engine/core/view.h"
#include "engine/views/projection.h"
#include "engine/views/selection.h"
#include "engine/views/sorted_view.h"

namespace vek {
namespace {

// Builds a derived view, or gives a view on a new empty table when memory runs out on the way
// (the half-built views have released what they took by then).
template <typename Build>
View derive(Build build) {
  try {
    return build();
  } catch (const std::bad_alloc&) {
    return View();
  }
}

}  // namespace

View View::sortOn(const View& keys) const {
  return derive([&] {
    View ordered(new Projection(rowSet_, keys.rowSet(), true));
    return View(new SortedView(ordered.rowSet()));
  });
}

View View::select(const RowHandle& key) const {
  return derive([&] { return View(new Selection(rowSet_, key, key)); });
}

View View::selectRange(const RowHandle& low, const RowHandle& high) const {
  return derive([&] { return View(new Selection(rowSet_, low, high)); });
}

View View::project(const View& list) const {
  return derive([&] { return View(new Projection(rowSet_, list.rowSet(), false)); });
}

View View::projectWithout(const View& list) const {
  return derive([&] { return View(new Projection(rowSet_, rowSet_, false, list.rowSet())); });
}

}  // namespace vek
