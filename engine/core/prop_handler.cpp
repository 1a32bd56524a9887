/*
 * Supplies the behaviour handlers inherit when they don't override it, and maps a type letter to
 * its empty value and its comparison rule for values held outside any handler. The array handlers
 * call the same comparison functions, so a loose value and a stored one order alike.
 */
#include "engine/core/prop_handler.h"

#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "engine/core/row_set.h"
#include "engine/core/view.h"

namespace vek {

// Owner and column are dropped here; a handler that needs them must override this and still record
// the id.
void PropHandler::attach(RowSet*, int16_t, const Property& prop) {
  propId_ = prop.id();
}

void PropHandler::checkRoom(RowIndex, const ValueBuffer&, RowIndex) {}

Column* PropHandler::memoColumn(RowIndex, bool) {
  return nullptr;
}

void PropHandler::setMemoPosition(RowIndex, uint32_t) {}

void defaultForType(char type, ValueBuffer& out) {
  switch (type) {
    case 'D':
      out.allocateZeroed(8);
      break;
    case 'F':
    case 'I':
      out.allocateZeroed(4);
      break;
    case 'V':
      setRowSetValue(out, nullptr);
      break;
    default:
      out.clear();
      break;
  }
}

int compareForType(char type, const ValueBuffer& a, const ValueBuffer& b) {
  switch (type) {
    case 'I':
      return compareInts(a.get<int32_t>(), b.get<int32_t>());
    case 'F':
      return compareFloats(a.get<float>(), b.get<float>());
    case 'D':
      return compareDoubles(a.get<double>(), b.get<double>());
    case 'S':
      return compareTexts(a.bytes(), b.bytes());
    case 'B':
    case 'M':
      return compareBytes(a.bytes(), b.bytes());
    case 'V':
      return compareRowSets(rowSetFromValue(a), rowSetFromValue(b));
    default:
      return 0;
  }
}

// The casts keep high bytes above low ones: FF against 7F gives 1, where signed chars would give
// -1. Zero bytes are ordinary data here, unlike in compareTexts.
int compareBytes(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    uint8_t ca = static_cast<uint8_t>(a[i]);
    uint8_t cb = static_cast<uint8_t>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace vek
