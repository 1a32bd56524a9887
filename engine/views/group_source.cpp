/*
 * Sorts the rows by key and finds where each group starts, so that a group is the range from
 * starts_[row] up to starts_[row + 1] of the sorted view. The constructor does this once; getItem
 * then reads keys from a group's first row and works out the summary from its range.
 */
#include "engine/views/group_source.h"

#include "engine/core/table.h"
#include "engine/views/derived_view_ops.h"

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

  RowIndex n = sorted_.rowCount();
  std::vector<uint8_t> marks(static_cast<size_t>(n), 0);
  // Row 0 has no row before it to compare with, so it is marked here; an empty view gets no
  // groups.
  if (n > 0) {
    marks[0] = 1;
    markBoundaries(1, n, marks);
  }
  for (RowIndex i = 0; i < n; ++i) {
    if (marks[i] != 0) starts_.push_back(i);
  }
  // Keys A A B B B C give 0, 2, 5, 6: three groups, the middle one of 5 - 2 = 3 rows.
  starts_.push_back(n);
  rows_ = static_cast<RowIndex>(starts_.size() - 1);
  groupViews_.resize(static_cast<size_t>(rows_));
}

void GroupSource::markBoundaries(RowIndex from, RowIndex to, std::vector<uint8_t>& marks) {
  if (from >= to) return;
  if (sameKeys(from - 1, to - 1)) return;
  RowIndex length = to - from;
  if (length == 1) {
    marks[from] = 1;
  } else if (length > 4) {
    // For [1, 8) the middle is 4; the right half compares row 3 with row 7, so a boundary at row 4
    // is still found.
    RowIndex middle = from + length / 2;
    markBoundaries(from, middle, marks);
    markBoundaries(middle, to, marks);
  } else {
    for (RowIndex i = from; i < to; ++i) {
      if (!sameKeys(i - 1, i)) marks[i] = 1;
    }
  }
}

bool GroupSource::sameKeys(RowIndex a, RowIndex b) {
  return keyRows_.rowSet()->compareRows(a, keyRows_.rowAt(b)) == 0;
}

bool GroupSource::getItem(RowIndex row, int16_t column, ValueBuffer& out) {
  if (inputOf(column) == kSorted) {
    return readSourceCell(sorted_.rowSet(), starts_[row], readIdOf(column), out);
  }
  RowIndex first = starts_[row];
  RowIndex end = starts_[row + 1];
  switch (prop_.type()) {
    case 'I':
      out.set<int32_t>(end - first);
      return true;
    case 'V': {
      std::optional<View>& group = groupViews_[row];
      if (!group) group = projectWithout(slice(sorted_, first, end, 1), keys_);
      setRowSetValue(out, group->rowSet());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vek
