// Shared pieces of the datafile tests beyond the test-support library's streams and storages
// (tests/support): a file that fails on a given write, and a storage given a shape.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/io/file_error.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "tests/support/storages.h"

namespace vek::test {

// A file in memory that raises a FileError on its failAt-th write or flush (counting from 0),
// as a full disk or a failing device would.
class FailingFile : public MemoryFile {
 public:
  using MemoryFile::MemoryFile;
  void write(const void* buffer, uint32_t count) override {
    step();
    MemoryFile::write(buffer, count);
  }
  void flush() override { step(); }
  int failAt = -1;
  int steps = 0;

 private:
  void step() {
    if (steps++ == failAt) throw FileError(FileError::diskFull, 28);
  }
};

// Gives the storage a shape, as a reshape would, without keeping any data.
inline void shape(Storage& storage, std::string_view storedText) {
  storage.core().root().setRootStructure(storedText);
}

}  // namespace vek::test
