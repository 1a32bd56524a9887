// The model of the engine operations check: the table as rows of byte strings, the views the
// check has built over it (each with the engine's view it stands for), and what each view showed
// when last compared. The changes are applied to it as the engine must apply them; it says which
// the engine must refuse.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/row_index.h"
#include "engine/core/row_set.h"
#include "engine/core/view.h"
#include "fuzz/checks/engine_ops_values.h"

namespace vek::fuzz::ops {

// The table: its columns in order and its rows, nothing else.
struct Table {
  std::vector<int> columns;
  std::vector<Cells> rows;
};

enum class Kind { table, sorted, selection, projection, slice, group };

struct Node {
  Kind kind = Kind::table;
  int base = -1;
  std::optional<View> handle;  // empty once the test has dropped the view
  RowSet* rowSet = nullptr;    // valid while the node or a node over it is held
  // A projection's shown slots; a sorted view's leading slots (its keys the parent had).
  std::vector<int> shown;
  std::vector<bool> descending;  // per position of a sorted view
  Source low, high;              // a selection's key rows
  std::vector<int> indices;      // a slice's rows of its parent, fixed when it was built
  std::vector<int> keys;         // a grouping's keys
  int countSlot = -1;            // a grouping's summary property
  size_t builtColumns = 0;       // a computed view's columns when built; later ones read empty
  // A view beneath it tells nothing of changes (a sorted or a computed view), or it is a
  // grouping: after a change the model no longer says what it shows.
  bool overSorted = false;
  bool stale = false;  // overSorted, and the table has changed since; or left on a replaced table
  bool fresh = true;   // no change since it was built
  std::string recipe;
  bool orphan = false;  // built over a table the storage has since replaced
};

constexpr int kDefaultColumn = -1;  // a column that reads as its empty value in every row
constexpr int kCountColumn = -2;    // a grouping's count

// What a view shows, as the model says: its columns, and for each of its rows the table row it
// shows (views show the table's values unchanged; a row -1 is one of empty values).
struct Content {
  std::vector<int> columns;
  std::vector<int> tableColumns;  // each column's index in the table, or kDefaultColumn, ...
  std::vector<RowIndex> rows;
  std::vector<std::string> counts;  // per row, the bytes of its kCountColumn
  bool mapsToTable = true;          // rows map to table rows (no computed view in between)
};

class Model {
 public:
  std::vector<int> columnsOf(int n) const;
  bool shows(int n, int slot) const;
  // Descending flags per position: a sorted view's own, and a selection's parent's (its row
  // comparison is the parent's).
  std::vector<bool> directionsOf(int n) const;
  // Whether changes made through the node reach the table (only projections lie between).
  bool reachesTable(int n) const;
  int rowCountOf(int n) const;
  // Held by the test, or by a node built over it that is.
  bool alive(int n) const;
  // findHandler with create on the node's row set.
  void createColumn(int n, int slot);
  // Each change returns false when the engine must refuse it, and then changes nothing.
  bool insertRows(int n, int position, const Source& source, int sourceNode, int count);
  bool removeRows(int n, int position, int count);
  bool moveRow(int n, int from, int to);
  // Through a ValueRef, which refuses rows outside the view whatever the view is.
  bool setCell(int n, int row, int slot, const std::string& value);
  void applySetRow(int n, int row, const Source& source, int sourceNode);
  bool setRow(int n, int row, const Source& source, int sourceNode);
  // View::setSize.
  bool setSize(int n, int64_t count);

  Table table;
  std::vector<Node> nodes;        // the table first
  std::vector<Content> contents;  // per node, what it showed when last compared

 private:
  bool hasDependents(int n) const;
  void addTableColumn(int slot);
  // Before a projection copies a row in, it shows the row's columns that its parent lacks.
  void showNewColumnsOf(int n, const Source& source, int sourceNode);
  void tableCopyIn(Cells& row, const Source& source, int sourceNode);
  void applyInsert(int n, int position, const Source& source, int sourceNode, int count);
  void applySetCell(int n, int row, int slot, const std::string& value);
  bool setRowCount(int n, int64_t count);
};

}  // namespace vek::fuzz::ops
