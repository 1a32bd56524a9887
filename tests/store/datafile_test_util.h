// Shared pieces of the datafile tests: byte streams, building stored tables, and a text dump of
// every value of a storage (which reads every cell, as a verifier would).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/io/file_error.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"

namespace vek::test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

inline std::string hex(const Bytes& bytes) {
  std::string out;
  char two[4];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02X ", b);
    out += two;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

// A stream that only reads forward, as the embedded resources do.
class ForwardStream : public File {
 public:
  explicit ForwardStream(Bytes bytes) : bytes_(std::move(bytes)) {}
  uint32_t read(void* buffer, uint32_t count) override {
    uint32_t n = std::min<uint32_t>(count, uint32_t(bytes_.size() - at_));
    if (n == 0) return 0;
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  void write(const void*, uint32_t) override { ADD_FAILURE() << "write on a read stream"; }
  size_t delivered() const { return at_; }

 private:
  Bytes bytes_;
  size_t at_ = 0;
};

// A stream that only writes forward.
class SinkStream : public File {
 public:
  uint32_t read(void*, uint32_t) override { return 0; }
  void write(const void* buffer, uint32_t count) override {
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), in, in + count);
  }
  Bytes bytes;
};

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

inline Bytes sequentialBytes(Storage& storage) {
  SinkStream out;
  storage.commitToStream(out);
  return out.bytes;
}

// Appends a row holding the given row's values.
inline void appendRow(const View& view, const OwnedRow& row) {
  view.rowSet()->insertRows(view.rowCount(), row, 1);
}

// Every value of a view, rows in order, cells by their type letter; nested views recursively.
inline std::string dumpView(const View& view) {
  std::string out = "[";
  const PropertyRegistry& registry = PropertyRegistry::instance();
  for (RowIndex r = 0; r < view.rowCount(); ++r) {
    out += r == 0 ? "(" : ",(";
    for (int16_t c = 0; c < view.propertyCount(); ++c) {
      int16_t id = view.propertyAt(c);
      char type = registry.type(id);
      ValueBuffer value;
      view.getCellAt(r, c, value);
      if (c > 0) out += ' ';
      out += registry.name(id) + "=";
      switch (type) {
        case 'I':
          out += std::to_string(value.get<int32_t>());
          break;
        case 'F':
          out += std::to_string(value.get<float>());
          break;
        case 'D':
          out += std::to_string(value.get<double>());
          break;
        case 'S':
          out += "'" + std::string(value.bytes()) + "'";
          break;
        case 'V':
          out += dumpView(View(rowSetFromValue(value)));
          break;
        default:
          out += hex(Bytes(value.bytes().begin(), value.bytes().end()));
          break;
      }
    }
    out += ")";
  }
  return out + "]";
}

// A storage with every type, nested tables, empty and long values: people with their pets, an
// empty view, and tags.
constexpr const char* kRichStructure =
    "people[name:S,age:I,score:F,weight:D,photo:B,notes:M,pets[kind:S,legs:I]],empty[x:I],"
    "tags[t:S]";

inline void buildRich(Storage& storage) {
  shape(storage, kRichStructure);
  View people = storage.viewRef("people").asView();
  StringProperty name("name");
  IntProperty age("age");
  Property score('F', "score"), weight('D', "weight"), photo('B', "photo"), notes('M', "notes");
  ViewProperty pets("pets");
  StringProperty kind("kind");
  IntProperty legs("legs");
  for (int i = 0; i < 7; ++i) {
    OwnedRow row;
    row[name].setString(i == 3 ? "" : "person " + std::to_string(i));
    row[age].setInt(i == 5 ? -70000 : i * 11);
    row[score].setFloat(i * 0.5);
    row[weight].setDouble(i == 2 ? 0.0 : 60.25 + i);
    ValueBuffer bytes;
    std::string raw(size_t(i * 3), char('a' + i));
    bytes.copyFrom(raw);
    row[photo].setBytes(bytes);
    ValueBuffer memo;
    std::string text(i == 4 ? 0 : size_t(100 * i + 1), char('A' + i));
    memo.copyFrom(text);
    row[notes].setBytes(memo);
    appendRow(people, row);
    View petsOf = people[int16_t(i)][pets].asView();
    for (int p = 0; p < i % 3; ++p) {
      OwnedRow pet;
      pet[kind].setString(p == 0 ? "cat" : "dog");
      pet[legs].setInt(p == 0 ? 4 : 40000);  // 32 bits: nested numbers follow the byte order
      appendRow(petsOf, pet);
    }
  }
  View tags = storage.viewRef("tags").asView();
  StringProperty t("t");
  for (const char* tag : {"x", "", "zz", ""}) appendRow(tags, stringKeyRow(t, tag));
}

inline std::string dumpStorage(const Storage& storage) {
  std::string out = storage.description();
  for (int16_t i = 0; i < storage.viewCount(); ++i) {
    out += " " + storage.viewName(i) + dumpView(storage.viewAt(i));
  }
  return out;
}

}  // namespace vek::test
