// Storages for the tests and fuzz checks: a text of every value a storage holds (which reads every
// cell, as a verifier would), its sequential layout, and the rich storage to start from, with
// every type, nested subviews, memos and bytes. Header-only, without GoogleTest, so that the fuzz
// targets use them too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "tests/support/streams.h"
#include "tests/support/values.h"

namespace vek::test {

// A text between quotes; a quote, a backslash and a byte outside printable ASCII as \xHH.
inline void appendQuoted(std::string& out, std::string_view text) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += '\'';
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7E || c == '\'' || c == '\\') {
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += char(c);
    }
  }
  out += '\'';
}

// Appends the rows of view, nested views in place: [(name='text' age=7 pets=[(kind='cat')]),()].
// I is a number, S a quoted text, every other letter the hex of its bytes (F and D too, so that
// every bit counts), a cell the row set lacks "-". Each cell and each row counts one in cells;
// reading stops once they pass cellBudget, or once the text passes kDumpBytesPerCell bytes for
// each of them (long names and values count too), which then counts as passing it. Nested views
// are read with a stack of its own: a datafile may nest thousands deep.
constexpr size_t kDumpBytesPerCell = 64;
inline void appendView(std::string& out, const View& view, size_t cellBudget, size_t& cells) {
  const size_t byteBudget =
      cellBudget > SIZE_MAX / kDumpBytesPerCell ? SIZE_MAX : cellBudget * kDumpBytesPerCell;
  struct Frame {
    View view;
    RowIndex row = 0;
    int16_t column = 0;
    bool open = false;
  };
  const PropertyRegistry& registry = PropertyRegistry::instance();
  std::vector<Frame> stack;
  out += "[";
  stack.push_back({view});
  while (!stack.empty() && cells <= cellBudget) {
    if (out.size() > byteBudget) {
      cells = cellBudget + 1;
      break;
    }
    Frame& frame = stack.back();
    if (frame.row >= frame.view.rowCount()) {
      out += "]";
      stack.pop_back();
      continue;
    }
    if (!frame.open) {
      out += frame.row == 0 ? "(" : ",(";
      frame.open = true;
    }
    if (frame.column >= frame.view.propertyCount()) {
      out += ")";
      ++frame.row;
      frame.column = 0;
      frame.open = false;
      // A row counts too: a few bytes can give a table of 2^31 - 1 rows without columns.
      ++cells;
      continue;
    }
    if (frame.column > 0) out += " ";
    const int16_t id = frame.view.propertyAt(frame.column);
    ValueBuffer value;
    const bool present = frame.view.getCellAt(frame.row, frame.column, value);
    ++frame.column;
    ++cells;
    out += registry.name(id) + "=";
    if (!present) {
      out += "-";
      continue;
    }
    switch (registry.type(id)) {
      case 'I':
        out += std::to_string(value.get<int32_t>());
        break;
      case 'S':
        appendQuoted(out, value.bytes());
        break;
      case 'V':
        out += "[";
        stack.push_back({View(rowSetFromValue(value))});  // frame is not used after this
        break;
      default:
        out += hex(value.bytes());
        break;
    }
  }
}

inline std::string dumpView(const View& view) {
  std::string out;
  size_t cells = 0;
  appendView(out, view, SIZE_MAX, cells);
  return out;
}

// The description, then each top-level view's name and rows: "t[s:S] t[(s='ab'),(s='c')]".
// Reading stops after about cellBudget cells and rows (complete, when given, tells whether it got
// to the end), so that a datafile of millions of empty cells or rows costs no more than that.
inline std::string dumpStorage(const Storage& storage, size_t cellBudget = SIZE_MAX,
                               bool* complete = nullptr) {
  std::string out = storage.description();
  size_t cells = 0;
  for (int16_t i = 0; i < storage.viewCount() && cells <= cellBudget; ++i) {
    out += " " + storage.viewName(i);
    appendView(out, storage.viewAt(i), cellBudget, cells);
  }
  if (complete != nullptr) *complete = cells <= cellBudget;
  return out;
}

// The sequential layout of a storage.
inline Bytes sequentialBytes(Storage& storage) {
  SinkStream out;
  storage.commitToStream(out);
  return out.bytes;
}

// Appends a row holding row's values of the properties view has.
inline void appendRow(const View& view, const OwnedRow& row) {
  OwnedRow kept;
  ValueBuffer value;
  for (int16_t c = 0; c < view.propertyCount(); ++c) {
    const Property prop(view.propertyAt(c));
    if (row[prop].getRaw(value)) kept[prop].setRaw(value);
  }
  view.rowSet()->insertRows(view.rowCount(), kept, 1);
}

// Every type letter, two levels of nested subviews (some empty, some not), memos from empty to
// past a chunk of 4096 bytes, bytes with zeros in them, and an empty top-level view.
constexpr const char* kRichStructure =
    "people[name:S,age:I,score:F,weight:D,photo:B,notes:M,pets[kind:S,legs:I,"
    "toys[toy:S,shape:B]]],empty[x:I],tags[t:S,note:M]";
// The same with one level of nesting and no memos in the tags: smaller, for the tests that read
// it at every length or name its shape.
constexpr const char* kOneLevelRichStructure =
    "people[name:S,age:I,score:F,weight:D,photo:B,notes:M,pets[kind:S,legs:I]],empty[x:I],"
    "tags[t:S]";

struct RichProperties {
  StringProperty name{"name"};
  IntProperty age{"age"};
  Property score{'F', "score"};
  Property weight{'D', "weight"};
  Property photo{'B', "photo"};
  Property notes{'M', "notes"};
  ViewProperty pets{"pets"};
  StringProperty kind{"kind"};
  IntProperty legs{"legs"};
  ViewProperty toys{"toys"};
  StringProperty toy{"toy"};
  Property shape{'B', "shape"};
  StringProperty t{"t"};
  Property note{'M', "note"};
};

// A memo of a length that depends on i: empty, short, and past the 4096 bytes of a chunk.
inline std::string memoText(int i) {
  static const size_t kLengths[] = {0, 101, 300, 5000, 17, 9000};
  return std::string(kLengths[size_t(i) % 6], char('A' + i % 26));
}

// The rich storage in structure: kRichStructure, or one that keeps some of its properties (as
// kOneLevelRichStructure does), whose values are the same.
inline void buildRichStorage(Storage& storage, std::string_view structure = kRichStructure) {
  storage.core().root().setRootStructure(structure);
  RichProperties p;
  View people = storage.viewRef("people").asView();
  for (int i = 0; i < 7; ++i) {
    OwnedRow row;
    row[p.name].setString(i == 3 ? "" : "person " + std::to_string(i));
    row[p.age].setInt(i == 5 ? -70000 : i * 11);
    row[p.score].setFloat(i * 0.5);
    row[p.weight].setDouble(i == 2 ? 0.0 : 60.25 + i);
    std::string photo(size_t(i * 3), char('a' + i));
    if (!photo.empty()) photo[0] = '\0';
    row[p.photo].setBytes(bytesValue(photo));
    row[p.notes].setBytes(bytesValue(memoText(i)));
    appendRow(people, row);
    View pets = people[RowIndex(i)][p.pets].asView();
    for (int k = 0; k < i % 3; ++k) {
      OwnedRow pet;
      pet[p.kind].setString(k == 0 ? "cat" : "dog");
      pet[p.legs].setInt(k == 0 ? 4 : 40000);  // 32 bits: nested numbers follow the byte order
      appendRow(pets, pet);
      View toys = pets[RowIndex(k)][p.toys].asView();
      for (int j = 0; j < (i + k) % 3; ++j) {
        OwnedRow toy;
        toy[p.toy].setString("toy " + std::to_string(j));
        toy[p.shape].setBytes(bytesValue(std::string(size_t(j + 1), char(j))));
        appendRow(toys, toy);
      }
    }
  }
  View tags = storage.viewRef("tags").asView();
  for (int i = 0; i < 4; ++i) {
    OwnedRow row;
    row[p.t].setString(i % 2 == 0 ? "tag" + std::to_string(i) : "");
    row[p.note].setBytes(bytesValue(memoText(i + 2)));
    appendRow(tags, row);
  }
}

// A change of the rich storage (in kRichStructure) touching every kind of column and both levels
// of nesting; round varies it, so that successive rounds change different rows and values.
inline void changeRichStorage(Storage& storage, int round) {
  RichProperties p;
  View people = storage.viewRef("people").asView();
  RowIndex rows = people.rowCount();
  if (rows == 0) return;
  RowIndex r = RowIndex(round % rows);
  people[r][p.name].setString("changed " + std::to_string(round));
  people[r][p.notes].setBytes(bytesValue(memoText(round + 3) + std::to_string(round)));
  people[RowIndex((r + 1) % rows)][p.photo].setBytes(
      bytesValue(std::string(size_t(round % 5), 'z')));
  people[RowIndex((r + 2) % rows)][p.age].setInt(round * 100003);
  // Nested: a pet gains a toy, another pet goes.
  View pets = people[r][p.pets].asView();
  OwnedRow pet;
  pet[p.kind].setString("fish");
  pet[p.legs].setInt(round);
  appendRow(pets, pet);
  View toys = pets[RowIndex(pets.rowCount() - 1)][p.toys].asView();
  OwnedRow toy;
  toy[p.toy].setString("ball");
  toy[p.shape].setBytes(bytesValue(std::string(3, char(round))));
  appendRow(toys, toy);
  View other = people[RowIndex((r + 4) % rows)][p.pets].asView();
  if (other.rowCount() > 0) other.rowSet()->removeRows(0, 1);
  // A row moves, another is copied, a tag memo is emptied.
  people.rowSet()->moveRow(0, rows);
  people.rowSet()->insertRows(1, people[RowIndex(rows - 1)], 1);
  View tags = storage.viewRef("tags").asView();
  if (tags.rowCount() > 0) tags[RowIndex(round % tags.rowCount())][p.note].setBytes(ValueBuffer());
}

}  // namespace vek::test
