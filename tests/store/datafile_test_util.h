// Shared pieces of the datafile tests beyond the test-support library's streams and storages
// (tests/support): a storage given a shape.
#pragma once

#include <string_view>

#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "tests/support/storages.h"

namespace vek::test {

// Gives the storage a shape, as a reshape would, without keeping any data.
inline void shape(Storage& storage, std::string_view storedText) {
  storage.core().root().setRootStructure(storedText);
}

}  // namespace vek::test
