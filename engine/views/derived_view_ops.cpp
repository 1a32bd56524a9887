/*
 * Each operation hands derive a callable that makes its row sets over view.rowSet() and wraps the
 * outermost in a View; derive runs it and tags the outcome. Exceptions other than std::bad_alloc
 * pass through to the caller.
 */
#include "engine/views/derived_view_ops.h"

#include <new>

#include "engine/views/projection.h"
#include "engine/views/selection.h"
#include "engine/views/sorted_view.h"

namespace vek {
namespace {

// Builds a derived view, or gives a view on a new empty table when memory runs out on the way.
template <typename Build>
DerivedView derive(Build build) {
  try {
    return DerivedView(build(), true);
  } catch (const std::bad_alloc&) {
    return DerivedView(View(), false);
  }
}

}  // namespace

DerivedView sortOn(const View& view, const View& keys) {
  return derive([&] {
    // With columns A, B, C and keys C this reads C, A, B, and the sort takes its order from that.
    View ordered(new Projection(view.rowSet(), keys.rowSet(), true));
    return View(new SortedView(ordered.rowSet()));
  });
}

DerivedView select(const View& view, const RowHandle& key) {
  return derive([&] { return View(new Selection(view.rowSet(), key, key)); });
}

DerivedView selectRange(const View& view, const RowHandle& low, const RowHandle& high) {
  return derive([&] { return View(new Selection(view.rowSet(), low, high)); });
}

DerivedView project(const View& view, const View& list) {
  return derive([&] { return View(new Projection(view.rowSet(), list.rowSet(), false)); });
}

DerivedView projectWithout(const View& view, const View& list) {
  // The view is its own list, so its column order stays.
  return derive(
      [&] { return View(new Projection(view.rowSet(), view.rowSet(), false, list.rowSet())); });
}

}  // namespace vek
