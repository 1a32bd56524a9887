#include "engine/views/group_source.h"

#include "engine/core/table.h"

namespace vek {
namespace {

constexpr uint8_t kSorted = 0;
constexpr uint8_t kSummary = 1;

}  // namespace

GroupSource::GroupSource(const View& a, const View& keys, const Property& prop)
    : sorted_(sortForSource(a, keys)),
      keys_(keys.cloneStructure()),
      keyRows_(projectForSource(sorted_, keys)),
      prop_(prop) {
  addAll(keys, kSorted);
  add(prop, kSummary, prop.id());

  int16_t n = sorted_.rowCount();
  std::vector<uint8_t> marks(static_cast<size_t>(n), 0);
  if (n > 0) {
    marks[0] = 1;
    markBoundaries(1, n, marks);
  }
  for (int16_t i = 0; i < n; ++i) {
    if (marks[i] != 0) starts_.push_back(i);
  }
  starts_.push_back(n);
  rows_ = static_cast<int16_t>(starts_.size() - 1);
  groupViews_.resize(static_cast<size_t>(rows_));
}

void GroupSource::markBoundaries(int16_t from, int16_t to, std::vector<uint8_t>& marks) {
  if (from >= to) return;
  if (sameKeys(static_cast<int16_t>(from - 1), static_cast<int16_t>(to - 1))) return;
  int16_t length = static_cast<int16_t>(to - from);
  if (length == 1) {
    marks[from] = 1;
  } else if (length > 4) {
    int16_t middle = static_cast<int16_t>(from + length / 2);
    markBoundaries(from, middle, marks);
    markBoundaries(middle, to, marks);
  } else {
    for (int16_t i = from; i < to; ++i) {
      if (!sameKeys(static_cast<int16_t>(i - 1), i)) marks[i] = 1;
    }
  }
}

bool GroupSource::sameKeys(int16_t a, int16_t b) {
  return keyRows_.rowSet()->compareRows(a, keyRows_.rowAt(b)) == 0;
}

bool GroupSource::getItem(int16_t row, int16_t column, ValueBuffer& out) {
  if (inputOf(column) == kSorted) {
    return readSourceCell(sorted_.rowSet(), starts_[row], readIdOf(column), out);
  }
  int16_t first = starts_[row];
  int16_t end = starts_[row + 1];
  switch (prop_.type()) {
    case 'I':
      out.set<int32_t>(end - first);
      return true;
    case 'V': {
      std::optional<View>& group = groupViews_[row];
      if (!group) group = slice(sorted_, first, end, 1).projectWithout(keys_);
      setRowSetValue(out, group->rowSet());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vek
