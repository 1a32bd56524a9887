// JoinSource: the rows of one view paired with the rows of another that hold equal key values.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/view.h"
#include "engine/views/computed_view.h"

namespace vek {

// The structure is a's properties, then those of b sortOn keys that a lacks. The rows follow a
// sortOn keys; each row of a appears once per row of b whose key values equal its own (texts
// without regard to case), in b's key order. Rows of a without a match are left out, or with
// outer kept once with b's properties reading as their default values. Past kMaxRowCount rows it is
// refused with EngineError.
class JoinSource : public MappedSource {
 public:
  JoinSource(const View& a, const View& keys, const View& b, bool outer);

  bool getItem(RowIndex row, int16_t column, ValueBuffer& out) override;

 private:
  struct Pair {
    RowIndex rowA;
    RowIndex rowB;  // in the sorted b, -1 for a row of a without a match
  };

  View a_;
  View sortedB_;
  std::vector<Pair> pairs_;
};

}  // namespace vek
