#include "engine/views/join_source.h"

#include <vector>

#include "engine/core/error.h"
#include "engine/core/property.h"
#include "engine/core/table.h"
#include "engine/handlers/prop_handler.h"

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

  int compare(RowSet* left, int16_t leftRow, RowSet* right, int16_t rightRow) {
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

  int16_t rowsA = sortedA.rowCount();
  int16_t rowsB = sortedB_.rowCount();
  int16_t q = 0;
  // The pairs that the first row of a run of equal keys in a appended; the others repeat them.
  size_t runStart = 0;
  size_t runCount = 0;
  for (int16_t t = 0; t < rowsA; ++t) {
    int16_t rowA = a.indexOf(sortedA.rowAt(t));
    if (t > 0 && keyOrder.compare(sa, t, sa, static_cast<int16_t>(t - 1)) == 0) {
      for (size_t k = 0; k < runCount; ++k) append(rowA, pairs_[runStart + k].rowB);
      continue;
    }
    runStart = pairs_.size();
    while (q < rowsB && keyOrder.compare(sb, q, sa, t) < 0) ++q;
    while (q < rowsB && keyOrder.compare(sb, q, sa, t) == 0) append(rowA, q++);
    if (pairs_.size() == runStart && outer) append(rowA, -1);
    runCount = pairs_.size() - runStart;
  }
  rows_ = static_cast<int16_t>(pairs_.size());
}

void JoinSource::append(int16_t rowA, int16_t rowB) {
  if (pairs_.size() >= static_cast<size_t>(kMaxRowCount)) {
    throw EngineError("a join would have more than 32767 rows, the rows a view can hold");
  }
  pairs_.push_back(Pair{rowA, rowB});
}

bool JoinSource::getItem(int16_t row, int16_t column, ValueBuffer& out) {
  const Pair& pair = pairs_[row];
  if (inputOf(column) == kLeft)
    return readSourceCell(a_.rowSet(), pair.rowA, readIdOf(column), out);
  return pair.rowB >= 0 && readSourceCell(sortedB_.rowSet(), pair.rowB, readIdOf(column), out);
}

}  // namespace vek
