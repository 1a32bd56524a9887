// Persistence: Storage, the root of one datafile (open, load, commit, and its top-level views);
// the stored tables beneath it (TableNode), whose values live in Columns, chunked byte buffers
// bound to the datafile; the structure descriptions (Field) that give a datafile its shape; and
// the datafile format with its serializer and free-space map. Every object here has one owner,
// from the Storage down to the Columns.
#pragma once

#include "engine/io/column.h"
#include "engine/store/datafile_format.h"
#include "engine/store/field.h"
#include "engine/store/free_space_map.h"
#include "engine/store/load_walk.h"
#include "engine/store/serializer.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
