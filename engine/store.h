// Persistence: stored tables (TableNode) whose values live in Columns, chunked byte buffers bound
// to the datafile, and the structure descriptions (Field) that give a datafile its shape. Every
// object here has one owner, from the root node down to the Columns.
#pragma once

#include "engine/store/column.h"
#include "engine/store/field.h"
#include "engine/store/gap_list.h"
#include "engine/store/table_node.h"
