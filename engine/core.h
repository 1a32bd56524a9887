// The engine's core: properties (a column's type letter and name) and their process-wide registry,
// row sets and the change notices that keep views built over them in step, the handler interface
// with its type rules (PropHandler) and the in-memory handlers, in-memory tables, and the handles
// callers hold: View, RowHandle, OwnedRow and ValueRef. The view operations of the core (find,
// setSize, add, structure views, ...) are members of View; those that build derived views (sortOn,
// select, project, ...) are functions of engine/views. Row sets count their references; Views,
// OwnedRows and subview cells hold them, so a caller owns nothing beneath a View it keeps.
#pragma once

#include "engine/core/array_handlers.h"
#include "engine/core/collation.h"
#include "engine/core/derived_row_set.h"
#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/prop_handler.h"
#include "engine/core/property.h"
#include "engine/core/row_index.h"
#include "engine/core/row_set.h"
#include "engine/core/table.h"
#include "engine/core/value_buffer.h"
#include "engine/core/view.h"
