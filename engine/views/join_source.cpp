#include "engine/views/join_source.h"

#include <vector>

#include "engine/core/prop_handler.h"
#include "engine/core/property.h"
#include "engine/core/table.h"

namespace vek {
namespace {

constexpr uint8_t kLeft = 0;
constexpr uint8_t kRight = 1;

// Compares two rows on the key properties, in the keys' order, each by its type's rule; a key
// property that a row's view lacks counts as its default value, as a cell read would give it.
class KeyComparison {
 public:
  explicit KeyComparison(const View& keys) {
    int16_t columns = keys.propertyCount();
    for (int16_t i = 0; i < columns; ++i) {
      int16_t id = keys.propertyAt(i);
      keys_.push_back(Key{id, PropertyRegistry::instance().type(id)});
    }
  }

  int compare(RowSet* left, RowIndex leftRow, RowSet* right, RowIndex rightRow) {
    for (const Key& key : keys_) {
      if (!left->getCell(leftRow, key.id, leftValue_)) defaultForType(key.type, leftValue_);
      if (!right->getCell(rightRow, key.id, rightValue_)) defaultForType(key.type, rightValue_);
      int result = compareForType(key.type, leftValue_, rightValue_);
      if (result != 0) return result;
    }
    return 0;
  }

 private:
  struct Key {
    int16_t id;
    char type;
  };

  std::vector<Key> keys_;
  ValueBuffer leftValue_;
  ValueBuffer rightValue_;
};

}  // namespace

JoinSource::JoinSource(const View& a, const View& keys, const View& b, bool outer)
    : a_(a), sortedB_(sortForSource(b, keys)) {
  addAll(a, kLeft);
  addAll(sortedB_, kRight);
  KeyComparison keyOrder(keys);
  View sortedA = sortForSource(a, keys);
  RowSet* sa = sortedA.rowSet();
  RowSet* sb = sortedB_.rowSet();

  // First the rows of b that match each row of a, as a range of the sorted b: a run of rows of a
  // with equal keys shares one range. The rows are counted before any pair is made, so that a
  // join too large for a view is refused before it takes the memory.
  struct Match {
    RowIndex first;
    RowIndex end;
  };
  RowIndex rowsA = sortedA.rowCount();
  RowIndex rowsB = sortedB_.rowCount();
  std::vector<Match> matches(static_cast<size_t>(rowsA));
  RowIndex q = 0;
  int64_t total = 0;
  for (RowIndex t = 0; t < rowsA; ++t) {
    if (t > 0 && keyOrder.compare(sa, t, sa, t - 1) == 0) {
      matches[t] = matches[t - 1];
    } else {
      while (q < rowsB && keyOrder.compare(sb, q, sa, t) < 0) ++q;
      RowIndex first = q;
      while (q < rowsB && keyOrder.compare(sb, q, sa, t) == 0) ++q;
      matches[t] = Match{first, q};
    }
    RowIndex found = matches[t].end - matches[t].first;
    total += found > 0 ? found : (outer ? 1 : 0);
  }
  rows_ = checkedSourceRows(total, "a join");

  pairs_.reserve(static_cast<size_t>(rows_));
  for (RowIndex t = 0; t < rowsA; ++t) {
    RowIndex rowA = a.indexOf(sortedA.rowAt(t));
    const Match& match = matches[t];
    if (match.first == match.end && outer) pairs_.push_back(Pair{rowA, -1});
    for (RowIndex rowB = match.first; rowB < match.end; ++rowB) pairs_.push_back(Pair{rowA, rowB});
  }
}

bool JoinSource::getItem(RowIndex row, int16_t column, ValueBuffer& out) {
  const Pair& pair = pairs_[row];
  if (inputOf(column) == kLeft)
    return readSourceCell(a_.rowSet(), pair.rowA, readIdOf(column), out);
  return pair.rowB >= 0 && readSourceCell(sortedB_.rowSet(), pair.rowB, readIdOf(column), out);
}

}  // namespace vek
