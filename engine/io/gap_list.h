// The per-file list of the buffers that currently hold a gap (a datafile's Columns), most recently
// changed first. It bounds the memory a datafile's Columns waste in gaps: slots 0 to 49 list up to
// 50 of them; slot 50 holds the one pushed out by the latest change, whose gap is closed on the
// next change. The list only refers to its buffers; each takes itself out when it is destroyed.
// Owned by the FileIo.
#pragma once

#include <array>
#include <cassert>

namespace vek {

// A buffer with a movable gap, as its file's GapList sees it: one it can ask to close the gap.
class GapHolder {
 public:
  // Closes the gap without touching the GapList.
  virtual void squeeze() = 0;

 protected:
  ~GapHolder() = default;
};

class GapList {
 public:
  static constexpr int kSlots = 51;
  static constexpr int kPending = kSlots - 1;

  GapList() = default;
  GapList(const GapList&) = delete;
  GapList& operator=(const GapList&) = delete;

  // Records a change of holder: first closes the gap of the pending one, then moves holder to the
  // front (keepsGap) or takes it out of the list.
  void touch(GapHolder* holder, bool keepsGap);

  GapHolder* slot(int index) const {
    assert(index >= 0 && index < kSlots);
    return slots_[index];
  }

 private:
  std::array<GapHolder*, kSlots> slots_{};
};

}  // namespace vek
