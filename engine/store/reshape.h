// Reshaping: giving the tree of stored tables under a root a new structure while keeping the data
// of every column that still fits. Table by table, an old column keeps its Column (and with it its
// values and nested tables) when a column of the new structure corresponds to it (same bare name,
// same type text, both a view or both not); every other old column goes, and new columns start
// with default values. Row counts do not change. The Storage operations built on it (getAs,
// storeView) are defined in reshape.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vek {

class Field;
class TableNode;

class ReshapeWalk {
 public:
  // Why the new root structure could not be stored and loaded back (a top-level field that is not
  // a view, a field typed as a subview without a structure), or empty when it can.
  static std::string checkShape(const Field& newRoot);

  // Gives the tree under root the shape of newRoot, a Field tree parsed from a root text, which
  // the root then owns. Every row of every view column ends with a nested table of its own (empty
  // ones included). Refused with EngineError, before anything changes, when checkShape refuses
  // the shape. If the walk itself fails (memory running out), the tree is left empty rather than
  // half reshaped, and the error is raised.
  static void run(TableNode& root, std::unique_ptr<Field> newRoot);
  // The same for a stored text; nothing happens when the tree has that description already.
  static void run(TableNode& root, std::string_view storedText);
};

}  // namespace vek
