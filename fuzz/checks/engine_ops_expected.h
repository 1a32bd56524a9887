// What each view must show, as the model says: its columns, and the table row each of its rows
// shows. A sorted view's order is found from the engine's view itself, once it is shown to be its
// parent's rows in order (and, just built, their stable sort); a grouping's rows are worked out.
#pragma once

#include <string>
#include <vector>

#include "fuzz/checks/engine_ops_model.h"

namespace vek::fuzz::ops {

// Reads the model; the model outlives it.
class Expected {
 public:
  explicit Expected(const Model& model) : model_(model) {}

  // A value as the model holds it.
  const std::string& cell(const Content& content, size_t row, size_t column) const;
  // A row's value of a slot as a view reads it: the empty value when the view lacks it.
  const std::string& valueIn(const Content& content, size_t row, int slot) const;
  // What node n must show; fails when a sorted view's rows are not its parent's rows in order.
  Content contentOf(int n) const;

 private:
  bool inRange(const Node& node, const Content& base, size_t row) const;
  // Two rows of a content compared over its columns, descending ones reversed.
  int compareRowsOf(const Content& content, const std::vector<bool>& descending, size_t a,
                    size_t b) const;
  // A sorted view's rows as it holds them, once they are shown to be its parent's rows in order.
  std::vector<RowIndex> sortedRows(int n, const Content& base, Content& content) const;
  // A grouping just built: the parent's rows in the order of sortOn keys, one row per run of
  // equal keys, showing the keys of its first row and the run's length.
  void groupRows(const Node& node, const Content& base, Content& out) const;

  const Model& model_;
};

}  // namespace vek::fuzz::ops
