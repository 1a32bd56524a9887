// The per-file list of Columns that currently hold a gap, most recently changed first. It bounds
// the memory a datafile's Columns waste in gaps: slots 0 to 49 list up to 50 Columns; slot 50 holds
// the one pushed out by the latest change, whose gap is closed on the next change. The list only
// refers to Columns; each Column takes itself out when it is destroyed. Owned by the FileIo.
#pragma once

#include <array>
#include <cassert>

namespace vek {

class Column;

class GapList {
 public:
  static constexpr int kSlots = 51;
  static constexpr int kPending = kSlots - 1;

  GapList() = default;
  GapList(const GapList&) = delete;
  GapList& operator=(const GapList&) = delete;

  // Records a change of column: first closes the gap of the pending Column, then moves column to
  // the front (keepsGap) or takes it out of the list.
  void touch(Column* column, bool keepsGap);

  Column* slot(int index) const {
    assert(index >= 0 && index < kSlots);
    return slots_[index];
  }

 private:
  std::array<Column*, kSlots> slots_{};
};

}  // namespace vek
