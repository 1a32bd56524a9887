// Derived views: sorted views, selections and projections (derived_view_ops.h), which follow every
// change of the rows beneath them, and the read-only computed views (slice, groupBy, and the row
// sources behind viewOf). Each holds a reference on the row set it is built over. The classes
// behind the derived views are the engine's own: callers make them through these functions.
#pragma once

#include "engine/views/computed_view.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/flatten_source.h"
#include "engine/views/group_source.h"
#include "engine/views/join_source.h"
#include "engine/views/row_sources.h"
