#include "engine/store/gap_list.h"

#include "engine/store/column.h"

namespace vek {

void GapList::touch(Column* column, bool keepsGap) {
  if (slots_[kPending] != nullptr) slots_[kPending]->squeeze();

  // The column in the pending slot serves as sentinel, so the search always ends.
  slots_[kPending] = column;
  int n = 0;
  while (slots_[n] != column) ++n;
  slots_[kPending] = nullptr;

  if (keepsGap) {
    // When the column was not listed (n is the pending slot) the one in slot 49 moves to the
    // pending slot and loses its gap on the next touch.
    for (int i = n; i > 0; --i) slots_[i] = slots_[i - 1];
    slots_[0] = column;
  } else {
    slots_[n] = nullptr;
  }
}

}  // namespace vek
