// Storages for the robustness checks and tests: a text of every value a storage holds (which reads
// every cell, as a verifier would), byte streams that only move forward, and two storages to
// start from: one with every type, nested subviews, memos and bytes, and a slice of the sample
// directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/file.h"
#include "engine/store/store.h"

namespace vek::fuzz {

using Bytes = std::vector<uint8_t>;

// A stream that delivers its bytes forward only, as the embedded resources do.
class ForwardStream : public File {
 public:
  explicit ForwardStream(Bytes bytes) : bytes_(std::move(bytes)) {}
  uint32_t read(void* buffer, uint32_t count) override;
  void write(const void*, uint32_t) override {}

 private:
  Bytes bytes_;
  size_t at_ = 0;
};

// A stream that only takes bytes.
class SinkStream : public File {
 public:
  uint32_t read(void*, uint32_t) override { return 0; }
  void write(const void* buffer, uint32_t count) override;
  Bytes bytes;
};

// Every value of every top-level view, nested views in place, rows in order, each cell by its
// type letter. Reading stops after about cellBudget cells and rows (complete, when given, tells
// whether it got to the end), so that a datafile of millions of empty cells or rows costs no more
// than that.
std::string dumpStorage(const Storage& storage, size_t cellBudget = SIZE_MAX,
                        bool* complete = nullptr);

// The sequential layout of a storage.
Bytes sequentialBytes(Storage& storage);

// Every type letter, two levels of nested subviews (some empty, some not), memos from empty to
// past a chunk of 4096 bytes, bytes with zeros in them, and an empty top-level view.
constexpr const char* kRichStructure =
    "people[name:S,age:I,score:F,weight:D,photo:B,notes:M,pets[kind:S,legs:I,"
    "toys[toy:S,shape:B]]],empty[x:I],tags[t:S,note:M]";
void buildRichStorage(Storage& storage);
// A change touching every kind of column and both levels of nesting; round varies it, so that
// successive rounds change different rows and values.
void changeRichStorage(Storage& storage, int round);

// The first authors and products of the sample directory, in its own structure.
void buildSampleDirectory(Storage& storage, const std::filesystem::path& sourceDir, int authors,
                          int products);

}  // namespace vek::fuzz
