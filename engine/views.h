// Derived views: sorted views, selections and projections, which follow every change of the rows
// beneath them, and the read-only computed views (slice, groupBy, and the row sources behind
// viewOf). Most callers make them through the functions of derived_view_ops.h and
// computed_view.h rather than by name; each holds a reference on the row set it is built over.
#pragma once

#include "engine/views/computed_view.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/flatten_source.h"
#include "engine/views/group_source.h"
#include "engine/views/join_source.h"
#include "engine/views/projection.h"
#include "engine/views/row_map_view.h"
#include "engine/views/row_sources.h"
#include "engine/views/selection.h"
#include "engine/views/sorted_view.h"
