// The resources compiled into the browser: dialog templates, the string table, bitmaps, cursor,
// icon and the embedded directory's chunks (raw data from 100 upward).
#pragma once

#include "engine/io/resource_provider.h"

namespace vek {

// Adds every embedded resource to table (generated at build time).
void registerBrowserResources(MemoryResources& table);

// The process's table of embedded resources, filled on first use.
ResourceProvider& browserResources();

}  // namespace vek
