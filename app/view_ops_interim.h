// The view operations the browser needs (find, select, selectRange, sortOn), until the engine's
// derived views are part of the tree; the results follow the same rules (rows in the view's order,
// text keys without regard to case, each row of a derived view leading back to its base row
// through indexOf). The data is read-only here, so these views do not follow changes.
#pragma once

#include <cstdint>

#include "engine/core/view.h"

namespace vek::interim {

// The first row at or after start matching the key on every key property, or -1.
int16_t find(const View& view, const RowHandle& key, int16_t start = 0);
// The rows equal to the key on every key property, in the view's order.
View select(const View& view, const RowHandle& key);
// The rows not below low and not above high on their properties, in the view's order.
View selectRange(const View& view, const RowHandle& low, const RowHandle& high);
// Every row, ascending by the properties of keys, ties broken by the view's other properties.
View sortOn(const View& view, const View& keys);

}  // namespace vek::interim
