// Persistence: Storage, the root of one datafile, through which a program opens it, reaches its
// top-level views, reshapes them and commits them back. What lies beneath (the stored tables and
// their Columns, the structure descriptions, the datafile format with its serializer and
// free-space map) is the engine's own; every object there has one owner, from the Storage down.
#pragma once

#include "engine/store/store.h"
