#include "engine/views/selection.h"

#include <algorithm>
#include <utility>

#include "engine/core/property.h"
#include "engine/core/view.h"

namespace vek {
namespace {

constexpr uint8_t kLowBound = 1;
constexpr uint8_t kHighBound = 2;

}  // namespace

Selection::Selection(RowSet* parent, const RowHandle& low, const RowHandle& high)
    : RowMapView(parent, false), lowKey_(low), highKey_(high) {
  RowSet* keys[2] = {lowKey_.rowSet(), highKey_.rowSet()};
  int16_t largest = -1;
  for (RowSet* key : keys) {
    for (int16_t i = 0; i < key->handlerCount(); ++i) {
      largest = std::max(largest, key->handlerAt(i)->propId());
    }
  }
  keyFlags_.assign(static_cast<size_t>(largest + 1), 0);
  // The parent's column of each key property, resolved once for the whole scan.
  std::vector<int16_t> index[2];
  for (int side = 0; side < 2; ++side) {
    for (int16_t i = 0; i < keys[side]->handlerCount(); ++i) {
      int16_t propId = keys[side]->handlerAt(i)->propId();
      keyFlags_[propId] |= side == 0 ? kLowBound : kHighBound;
      index[side].push_back(parent->findHandler(propId, false));
    }
  }

  // Each key property's handler, and whether the parent keeps that column in its own row
  // numbers (then row p of the parent is row p of the handler, and it always exists).
  std::vector<PropHandler*> direct[2];
  for (int side = 0; side < 2; ++side) {
    for (int16_t column : index[side]) {
      bool own = column >= 0 && parent->columnOwner(column) == parent;
      direct[side].push_back(own ? parent->handlerAt(column) : nullptr);
    }
  }

  RowIndex rows = parent->rowCount();
  rowMap_.reserve(static_cast<size_t>(rows));
  for (RowIndex p = 0; p < rows; ++p) {
    // A property bounded on both sides (an exact select) is read once for both tests.
    int16_t fetched = -1;
    bool in =
        boundsHold([&](int side, int16_t position, int16_t, PropHandler* key, ValueBuffer& out) {
          int16_t column = index[side][position];
          if (column < 0) {
            key->defaultValue(out);
            fetched = -1;
          } else if (column != fetched) {
            if (PropHandler* handler = direct[side][position]) {
              handler->getValue(p, out);
            } else {
              parent->getColumnValue(p, column, out);
            }
            fetched = column;
          }
        });
    if (in) rowMap_.push_back(p);
  }
  rebuildReverseMap();
}

template <typename Fetch>
bool Selection::boundsHold(Fetch fetch) {
  ValueBuffer value;
  RowSet* keys[2] = {lowKey_.rowSet(), highKey_.rowSet()};
  for (int side = 0; side < 2; ++side) {
    int16_t columns = keys[side]->handlerCount();
    for (int16_t i = 0; i < columns; ++i) {
      PropHandler* key = keys[side]->handlerAt(i);
      fetch(side, i, key->propId(), key, value);
      int result = key->compareValue(0, value);
      if (side == 0 ? result > 0 : result < 0) return false;
    }
  }
  return true;
}

bool Selection::rowInRange(RowIndex row, RowSet* rowSet) {
  return boundsHold([&](int, int16_t, int16_t propId, PropHandler* key, ValueBuffer& out) {
    int16_t column = rowSet->findHandler(propId, false);
    if (column < 0) {
      key->defaultValue(out);
    } else {
      rowSet->getColumnValue(row, column, out);
    }
  });
}

bool Selection::valueInRange(int16_t propId, const ValueBuffer& value) {
  if (!isKey(propId)) return true;
  if ((keyFlags_[propId] & kLowBound) != 0) {
    RowSet* low = lowKey_.rowSet();
    if (low->handlerAt(low->findHandler(propId, false))->compareValue(0, value) > 0) return false;
  }
  if ((keyFlags_[propId] & kHighBound) != 0) {
    RowSet* high = highKey_.rowSet();
    if (high->handlerAt(high->findHandler(propId, false))->compareValue(0, value) < 0) {
      return false;
    }
  }
  return true;
}

RowIndex Selection::lowerBound(RowIndex p) const {
  return static_cast<RowIndex>(std::lower_bound(rowMap_.begin(), rowMap_.end(), p) -
                               rowMap_.begin());
}

bool Selection::isKey(int16_t propId) const {
  return propId >= 0 && static_cast<size_t>(propId) < keyFlags_.size() && keyFlags_[propId] != 0;
}

bool Selection::isKeyChange(int16_t propId) {
  return isKey(propId) && inner()->findHandler(propId, false) >= 0;
}

bool Selection::sourceInRange(const RowHandle* source) {
  return boundsHold([&](int, int16_t, int16_t propId, PropHandler* key, ValueBuffer& out) {
    // The parent stores the source's value, or the empty value for a property the source lacks;
    // a property the parent does not show reads as empty whatever the source holds.
    bool found = source != nullptr && inner()->findHandler(propId, false) >= 0 &&
                 source->rowSet()->getCell(source->row(), propId, out);
    if (!found) key->defaultValue(out);
  });
}

bool Selection::cellChangeInRange(RowIndex r, int16_t propId, const ValueBuffer& value) {
  // Every key property is judged, the changed one with its new value in place, so that a row
  // kept out by another key property stays out.
  return boundsHold([&](int, int16_t, int16_t keyId, PropHandler* key, ValueBuffer& out) {
    int16_t column = inner()->findHandler(keyId, false);
    if (keyId == propId && column >= 0 && !value.empty()) {
      out = value;
    } else if (column < 0 || keyId == propId) {
      key->defaultValue(out);
    } else {
      inner()->getColumnValue(r, column, out);
    }
  });
}

bool Selection::inRangeAfter(const ChangeNotice& notice) {
  bool key = notice.kind == ChangeKind::setRow || isKeyChange(notice.propId);
  return key ? rowInRange(notice.row, inner()) : positionOf(notice.row) >= 0;
}

std::unique_ptr<ChangeNotice> Selection::prepareChange(const ChangeNotice& notice) {
  if (!hasDependents()) return nullptr;
  auto own = std::make_unique<ChangeNotice>(this);
  switch (notice.kind) {
    case ChangeKind::insertRows:
      if (notice.count > 0 && sourceInRange(notice.source)) {
        own->kind = ChangeKind::insertRows;
        own->row = lowerBound(notice.row);
        own->count = notice.count;
        own->source = notice.source;
      }
      break;
    case ChangeKind::removeRows: {
      RowIndex first = lowerBound(notice.row);
      RowIndex end = lowerBound(notice.row + notice.count);
      if (end > first) {
        own->kind = ChangeKind::removeRows;
        own->row = first;
        own->count = end - first;
      }
      break;
    }
    case ChangeKind::moveRow: {
      RowMove move(notice.row, notice.count);
      RowIndex from = positionOf(move.from);
      if (move.changesNothing() || from < 0) break;
      // The moved row's new position: the entries that will number below its new parent row.
      RowIndex to = 0;
      for (RowIndex entry : rowMap_) {
        if (entry != move.from && move.renumber(entry) < move.target) ++to;
      }
      if (to == from) break;
      own->kind = ChangeKind::moveRow;
      own->row = from;
      own->count = to > from ? to + 1 : to;
      break;
    }
    case ChangeKind::setRow:
    case ChangeKind::setCell: {
      RowIndex r = notice.row;
      RowIndex at = positionOf(r);
      bool was = at >= 0;
      bool now = was;
      ValueBuffer none;
      const ValueBuffer& value = notice.value != nullptr ? *notice.value : none;
      if (notice.kind == ChangeKind::setRow) {
        now = sourceInRange(notice.source);
      } else if (isKeyChange(notice.propId)) {
        now = cellChangeInRange(r, notice.propId, value);
      }
      if (was && !now) {
        own->kind = ChangeKind::removeRows;
        own->row = at;
        own->count = 1;
      } else if (!was && now) {
        own->kind = ChangeKind::insertRows;
        own->row = lowerBound(r);
        own->count = 1;
        if (notice.kind == ChangeKind::setRow) {
          own->source = notice.source;
        } else {
          // The joining row does not exist anywhere yet: a copy of the parent row with the new
          // value in place stands for it.
          joining_ = std::make_unique<OwnedRow>(RowHandle(inner(), r));
          joining_->rowSet()->setCell(0, notice.propId, value);
          own->source = joining_.get();
        }
      } else if (was && now) {
        own->kind = notice.kind;
        own->row = at;
        own->propId = notice.propId;
        own->source = notice.source;
        own->value = notice.value;
      }
      break;
    }
    case ChangeKind::none:
      break;
  }
  if (own->kind == ChangeKind::none) return nullptr;
  prepareNotice(*own);
  return own;
}

void Selection::applyChange(const ChangeNotice& notice) {
  switch (notice.kind) {
    case ChangeKind::insertRows: {
      if (notice.count <= 0) return;
      RowIndex first = lowerBound(notice.row);
      for (size_t k = static_cast<size_t>(first); k < rowMap_.size(); ++k) {
        rowMap_[k] += notice.count;
      }
      // The new rows are copies of one row: all of them are in, or none.
      if (rowInRange(notice.row, inner())) {
        std::vector<RowIndex> added(static_cast<size_t>(notice.count));
        for (RowIndex i = 0; i < notice.count; ++i) added[i] = notice.row + i;
        rowMap_.insert(rowMap_.begin() + first, added.begin(), added.end());
      }
      break;
    }
    case ChangeKind::removeRows: {
      RowIndex first = lowerBound(notice.row);
      RowIndex end = lowerBound(notice.row + notice.count);
      rowMap_.erase(rowMap_.begin() + first, rowMap_.begin() + end);
      for (size_t k = static_cast<size_t>(first); k < rowMap_.size(); ++k) {
        rowMap_[k] -= notice.count;
      }
      break;
    }
    case ChangeKind::moveRow: {
      // Every parent row between the two positions is renumbered, and the moved row's entry is
      // placed by its final parent row number, so that the map stays ascending.
      RowMove move(notice.row, notice.count);
      if (move.changesNothing()) return;
      bool moved = positionOf(move.from) >= 0;
      std::vector<RowIndex> renumbered;
      renumbered.reserve(rowMap_.size());
      for (RowIndex entry : rowMap_) {
        if (entry != move.from) renumbered.push_back(move.renumber(entry));
      }
      if (moved) {
        renumbered.insert(std::lower_bound(renumbered.begin(), renumbered.end(), move.target),
                          move.target);
      }
      rowMap_ = std::move(renumbered);
      break;
    }
    case ChangeKind::setRow:
    case ChangeKind::setCell: {
      RowIndex at = positionOf(notice.row);
      bool was = at >= 0;
      bool now = inRangeAfter(notice);
      if (was == now) return;
      if (was) {
        rowMap_.erase(rowMap_.begin() + at);
      } else {
        rowMap_.insert(rowMap_.begin() + lowerBound(notice.row), notice.row);
      }
      break;
    }
    case ChangeKind::none:
      return;
  }
  rebuildReverseMap();
}

}  // namespace vek
