// The load walk: after the description, reads every stored table of a datafile from its structure
// area into the tree of TableNodes, depth first in the order the datafile holds them (the
// top-level views in description order; in each table its columns in order; in a view column each
// row's nested table complete before the next row). In the sequential layout Column and memo
// bytes come inline; in the random-access layout only sizes and positions are read and each range
// is checked against the file and against every other range.
//
// The walk keeps its own stack, so the nesting depth of a description does not reach the call
// stack, and allocates only in step with the bytes that have arrived: a Column that claims more
// bytes than the data holds fails when the data ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/row_index.h"

namespace vek {

class Column;
class Field;
class LoadObserver;
class Serializer;
class TableNode;

class LoadWalk {
 public:
  // fileLength bounds the positions of the random-access layout. observer, when given, hears of
  // each top-level view as soon as it is complete.
  LoadWalk(Serializer& serializer, uint64_t fileLength, LoadObserver* observer = nullptr);

  // Why a structure cannot be loaded (a top-level field that is not a view, a field typed as a
  // subview without one, a table below the root with two columns of one property), or empty
  // when it can.
  static std::string checkStructure(const Field& root);

  // Reads the cells of the root's top-level views and everything beneath them. False when the
  // data fails; the serializer's failure then names the place.
  bool run(TableNode& root);
  // The failure, prefixed with the place it was found, quoted (as in "t[3].u.x": row 3 of the
  // top-level view t, its subview column u, column x of that nested table).
  std::string failure() const;

  // After a random-access load: reads every Column, auxiliary Column and memo of every table below
  // root from the file into memory, each whole, in the order the walk above meets them. File
  // failures raise FileError.
  static void readDeferred(TableNode& root);

 private:
  struct Frame {
    TableNode* node;
    int16_t column;
    // The next row of a view column; -1 before the column is started.
    RowIndex row;
  };

  void loadChildren(Frame& frame);
  void loadColumn(TableNode& node, int16_t column);
  void readColumnBytes(Column& column, uint32_t size);
  void readEntry(TableNode& node, int16_t index, Column& column, int entry);
  void checkRange(uint32_t position, uint32_t size, const std::string& what);
  std::string path() const;

  Serializer& serializer_;
  uint64_t fileLength_;
  LoadObserver* observer_;
  std::vector<Frame> stack_;
};

}  // namespace vek
