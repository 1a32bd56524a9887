// Selection: the rows of a parent row set whose values lie between a low and a high key row, in
// the parent's order, kept as an ascending list of parent row numbers. Each key property is tested
// by itself with the key row's own comparison (texts without regard to case); a key row without
// properties sets no bound. It follows every change of its parent and describes each one in its
// own row numbers to the row sets built over it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/owned_row.h"
#include "engine/views/row_map_view.h"

namespace vek {

class Selection : public RowMapView {
 public:
  // The key rows are copied: later changes to the caller's rows do not affect the selection.
  Selection(RowSet* parent, const RowHandle& low, const RowHandle& high);

  std::unique_ptr<ChangeNotice> prepareChange(const ChangeNotice& notice) override;
  void applyChange(const ChangeNotice& notice) override;

  // Whether row of rowSet lies within the bounds; a key property rowSet lacks is tested as its
  // empty value.
  bool rowInRange(RowIndex row, RowSet* rowSet);
  // Whether one value of a property lies within that property's own bounds (true when it is no
  // key property).
  bool valueInRange(int16_t propId, const ValueBuffer& value);
  // The position of the first entry at or after parent row p, or the row count.
  RowIndex lowerBound(RowIndex p) const;

  const OwnedRow& lowKey() const { return lowKey_; }
  const OwnedRow& highKey() const { return highKey_; }

 private:
  // Whether the bounds hold for a row whose key values fetch supplies: fetch(propId, keyHandler,
  // out) fills out with the row's value of the property (the key handler's empty value when the
  // row lacks it).
  template <typename Fetch>
  bool boundsHold(Fetch fetch);
  bool isKey(int16_t propId) const;
  // Whether a change of the property can move a row in or out: a key property that the parent
  // shows (a property it does not show reads as empty whatever is stored).
  bool isKeyChange(int16_t propId);
  // Whether the bounds will hold for a row copied from source into the parent.
  bool sourceInRange(const RowHandle* source);
  // Whether the bounds will hold for parent row r once its value of propId is value.
  bool cellChangeInRange(RowIndex r, int16_t propId, const ValueBuffer& value);
  // Whether parent row r lies within the bounds after a change of kind setRow or setCell.
  bool inRangeAfter(const ChangeNotice& notice);

  OwnedRow lowKey_;
  OwnedRow highKey_;
  // Per property id: bit 0 when the low key has the property, bit 1 when the high key has it.
  std::vector<uint8_t> keyFlags_;
  // The row a setCell will bring into the selection, as the source of the insertion this
  // selection announces; kept until the next change, while that announcement is finished.
  std::unique_ptr<OwnedRow> joining_;
};

}  // namespace vek
