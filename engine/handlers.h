// The handlers through which a row set keeps the values of each of its properties: the interface
// and type rules (PropHandler) and the in-memory family of every table the engine makes for itself
// (makeArrayHandler), both from the core, and the column-backed family of stored tables, whose
// values live in the datafile's encodings (makeColumnHandler). A row set owns its handlers;
// callers meet them only when they write a row set of their own.
#pragma once

#include "engine/core/array_handlers.h"
#include "engine/core/prop_handler.h"
#include "engine/handlers/bytes_column_handler.h"
#include "engine/handlers/column_handler.h"
#include "engine/handlers/int_column_handler.h"
#include "engine/handlers/memo_column_handler.h"
#include "engine/handlers/string_column_handler.h"
#include "engine/handlers/subview_column_handler.h"
