#include "engine/views/sorted_view.h"

#include <utility>

#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "engine/core/view.h"

namespace vek {

SortedView::SortedView(RowSet* parent, RowSet* descending) : RowMapView(parent, true) {
  // The flags are kept even for a parent without rows, so that rows inserted later sort as a
  // fresh sort would.
  int16_t positions = parent->handlerCount();
  measuredPositions_ = positions;
  descending_.assign(static_cast<size_t>(positions), 0);
  if (descending != nullptr) {
    for (int16_t i = 0; i < positions; ++i) {
      int16_t propId = parent->handlerAt(i)->propId();
      if (descending->findHandler(propId, false) >= 0) {
        descending_[i] = 1;
        descendingIds_.push_back(propId);
      }
    }
  }
  if (rowMap_.size() < 2) return;

  fillKeyCache();
  fillPrefixes();
  std::vector<RowIndex> scratch(rowMap_);
  sort(rowMap_.data(), scratch.data(), rowMap_.size());
  std::vector<Key>().swap(keyCache_);
  std::vector<uint64_t>().swap(prefixes_);
  rebuildReverseMap();
}

void SortedView::innerStructureChanged() {
  stale_ = true;
  RowMapView::innerStructureChanged();
}

void SortedView::resolvePositions() {
  stale_ = false;
  int16_t positions = positionCount();
  descending_.assign(static_cast<size_t>(positions), 0);
  for (int16_t i = 0; i < positions; ++i) {
    int16_t propId = handlerAt(i)->propId();
    for (int16_t id : descendingIds_) {
      if (id == propId) descending_[i] = 1;
    }
  }
  deepestKey_ = positions;
}

void SortedView::fillKeyCache() {
  int16_t positions = handlerCount();
  keyCache_.clear();
  keyCache_.reserve(static_cast<size_t>(positions));
  for (int16_t i = 0; i < positions; ++i) {
    RowSet* owner = columnOwner(i);
    keyCache_.push_back(Key{handlerAt(i), owner, owner->rowCount(), ValueBuffer()});
  }
}

void SortedView::fillPrefixes() {
  if (keyCache_.empty()) return;
  Key& first = keyCache_.front();
  if (PropertyRegistry::instance().type(first.handler->propId()) != 'S') return;
  // Upper-cased and ended at the first zero byte, as the collation compares them; unsigned order
  // of the packed bytes is the order of the texts' first eight bytes.
  prefixes_.assign(rowMap_.size(), 0);
  ValueBuffer value;
  for (size_t r = 0; r < prefixes_.size(); ++r) {
    const RowIndex mapped = inner()->mapRow(RowIndex(r), first.owner);
    if (mapped < 0 || mapped >= first.ownerRows) continue;
    first.handler->getValue(mapped, value);
    const std::string_view text = value.bytes();
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i) {
      const uint8_t c = i < text.size() ? uint8_t(text[i]) : 0;
      prefix = prefix << 8 | upperAnsi(c);
      if (c == 0) {
        prefix <<= 8 * (7 - i);
        break;
      }
    }
    prefixes_[r] = prefix;
  }
}

bool SortedView::precedes(RowIndex a, RowIndex b) {
  if (a == b) return false;
  resolveIfStale();
  if (keyCache_.empty() && handlerCount() > 0) {
    // Asked outside the sort: the keys are gathered for this one comparison.
    fillKeyCache();
    bool result = precedes(a, b);
    std::vector<Key>().swap(keyCache_);
    return result;
  }
  if (!prefixes_.empty()) {
    const uint64_t prefixA = prefixes_[size_t(a)];
    const uint64_t prefixB = prefixes_[size_t(b)];
    if (prefixA != prefixB) return decided(0, prefixA < prefixB ? -1 : 1);
  }
  RowSet* mappedOwner = nullptr;
  RowIndex mappedA = -1;
  RowIndex mappedB = -1;
  for (size_t k = 0; k < keyCache_.size(); ++k) {
    Key& key = keyCache_[k];
    const RowIndex ownerRows = key.ownerRows;
    if (key.owner != mappedOwner) {
      // Keys of one owner (the usual case: every column of one table) share the mapping.
      mappedOwner = key.owner;
      mappedA = inner()->mapRow(a, key.owner);
      mappedB = inner()->mapRow(b, key.owner);
    }
    // A parent that is itself a view over a sorted view may map past what lies beneath it; such
    // rows read as empty values.
    if (mappedB >= 0 && mappedB < ownerRows) {
      if (key.valueRow != mappedB) {
        key.handler->getValue(mappedB, key.value);
        key.valueRow = mappedB;
      }
    } else {
      key.handler->defaultValue(key.value);
      key.valueRow = -1;
    }
    int result;
    if (mappedA >= 0 && mappedA < ownerRows) {
      result = key.handler->compareValue(mappedA, key.value);
    } else {
      ValueBuffer empty;
      key.handler->defaultValue(empty);
      result = compareForType(PropertyRegistry::instance().type(key.handler->propId()), empty,
                              key.value);
    }
    if (result != 0) return decided(k, result);
  }
  deepestKey_ = static_cast<int16_t>(keyCache_.size());
  measuredPositions_ = deepestKey_;
  return a < b;
}

bool SortedView::decided(size_t key, int result) {
  if (static_cast<int16_t>(key) > deepestKey_) deepestKey_ = static_cast<int16_t>(key);
  if (descendingAt(static_cast<int16_t>(key))) result = result < 0 ? 1 : -1;
  return result < 0;
}

void SortedView::compareAndSwap(RowIndex* a, size_t i, size_t j) {
  if (precedes(a[j], a[i])) std::swap(a[i], a[j]);
}

// Sorts a[0..count) using b, which holds the same entries, as scratch; the result is in a.
void SortedView::sort(RowIndex* a, RowIndex* b, size_t count) {
  switch (count) {
    case 0:
    case 1:
      return;
    case 2:
      compareAndSwap(a, 0, 1);
      return;
    case 3:
      compareAndSwap(a, 0, 1);
      if (precedes(a[2], a[1])) {
        std::swap(a[1], a[2]);
        compareAndSwap(a, 0, 1);
      }
      return;
    case 4:
      compareAndSwap(a, 0, 1);
      compareAndSwap(a, 2, 3);
      compareAndSwap(a, 0, 2);
      compareAndSwap(a, 1, 3);
      compareAndSwap(a, 1, 2);
      return;
    default:
      break;
  }
  size_t half = count / 2;
  sort(b, a, half);
  sort(b + half, a + half, count - half);
  size_t left = 0;
  size_t right = half;
  size_t out = 0;
  while (left < half && right < count) {
    a[out++] = precedes(b[left], b[right]) ? b[left++] : b[right++];
  }
  while (left < half) a[out++] = b[left++];
  while (right < count) a[out++] = b[right++];
}

int SortedView::compareRows(RowIndex row, const RowHandle& other) {
  resolveIfStale();
  ValueBuffer value;
  int16_t positions = handlerCount();
  for (int16_t i = 0; i < positions; ++i) {
    PropHandler* handler = handlerAt(i);
    if (!other.rowSet()->getCell(other.row(), handler->propId(), value)) {
      handler->defaultValue(value);
    }
    int result = compareColumnValue(row, i, value);
    if (result != 0) {
      if (descendingAt(i)) return result < 0 ? 1 : -1;
      return result;
    }
  }
  return 0;
}

std::unique_ptr<ChangeNotice> SortedView::prepareChange(const ChangeNotice&) {
  return nullptr;
}

void SortedView::applyChange(const ChangeNotice& notice) {
  resolveIfStale();
  switch (notice.kind) {
    case ChangeKind::insertRows: {
      for (RowIndex& entry : rowMap_) {
        if (entry >= notice.row) entry += notice.count;
      }
      // The new rows are compared as they now stand in the parent: the notice's source row may be
      // a row of the parent itself, renumbered by the insertion.
      RowIndex at = placeFor(notice.row);
      std::vector<RowIndex> added(static_cast<size_t>(notice.count));
      for (RowIndex i = 0; i < notice.count; ++i) added[i] = notice.row + i;
      rowMap_.insert(rowMap_.begin() + at, added.begin(), added.end());
      break;
    }
    case ChangeKind::removeRows: {
      RowIndex end = notice.row + notice.count;
      size_t kept = 0;
      for (RowIndex entry : rowMap_) {
        if (entry >= notice.row && entry < end) continue;
        rowMap_[kept++] = entry >= end ? entry - notice.count : entry;
      }
      rowMap_.resize(kept);
      break;
    }
    case ChangeKind::setCell: {
      int16_t position = inner()->findHandler(notice.propId, false);
      // A property the parent does not show, or one that has never decided the order of two
      // rows, cannot move the row.
      if (position < 0 || !mayDecide(position)) return;
      reposition(notice.row);
      break;
    }
    case ChangeKind::setRow:
      reposition(notice.row);
      break;
    case ChangeKind::moveRow: {
      // The order of the values stays; only the parent's row numbers change.
      RowMove move(notice.row, notice.count);
      if (move.changesNothing()) return;
      for (RowIndex& entry : rowMap_) entry = move.renumber(entry);
      break;
    }
    case ChangeKind::none:
      return;
  }
  rebuildReverseMap();
  deepestKey_ = positionCount();
  measuredPositions_ = deepestKey_;
}

RowIndex SortedView::placeFor(RowIndex p) {
  // The rows are in order, so the rows that compare below p come first.
  RowHandle row(inner(), p);
  RowIndex low = 0;
  RowIndex high = rowCount();
  while (low < high) {
    RowIndex middle = low + (high - low) / 2;
    if (compareRows(middle, row) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

void SortedView::reposition(RowIndex p) {
  RowIndex at = positionOf(p);
  if (at < 0) return;
  RowHandle row(inner(), p);
  bool outOfPlace = (at > 0 && compareRows(at - 1, row) > 0) ||
                    (at + 1 < rowCount() && compareRows(at + 1, row) < 0);
  if (!outOfPlace) return;
  rowMap_.erase(rowMap_.begin() + at);
  rowMap_.insert(rowMap_.begin() + placeFor(p), p);
}

}  // namespace vek
