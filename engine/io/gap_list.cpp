#include "engine/io/gap_list.h"

namespace vek {

void GapList::touch(GapHolder* holder, bool keepsGap) {
  if (slots_[kPending] != nullptr) slots_[kPending]->squeeze();

  // The holder in the pending slot serves as sentinel, so the search always ends.
  slots_[kPending] = holder;
  int n = 0;
  while (slots_[n] != holder) ++n;
  slots_[kPending] = nullptr;

  if (keepsGap) {
    // When the holder was not listed (n is the pending slot) the one in slot 49 moves to the
    // pending slot and loses its gap on the next touch.
    for (int i = n; i > 0; --i) slots_[i] = slots_[i - 1];
    slots_[0] = holder;
  } else {
    slots_[n] = nullptr;
  }
}

}  // namespace vek
