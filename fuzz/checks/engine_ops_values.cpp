/*
 * Turns small integers into the cell values the check writes, and says how such values are stored
 * and ordered. Values travel as raw byte strings: a number is the memory image of its type, so it
 * is read back with valueAs before it is compared, while texts and byte strings are compared as
 * bytes. What pickValue returns is a written value; stored gives what a column keeps of it. Slots
 * index kSlotKinds unchecked, so they must lie in 0 to kSlots - 1.
 */
#include "fuzz/checks/engine_ops_values.h"

#include <climits>
#include <limits>
#include <memory>

#include "engine/core/collation.h"

namespace vek::fuzz::ops {

// Built on the first call and never freed, so the references stay valid until the program ends.
// Each Property has its own allocation and does not move when the vector grows.
const Property& prop(int slot) {
  static const std::vector<std::unique_ptr<Property>>* all = [] {
    auto* made = new std::vector<std::unique_ptr<Property>>;
    for (const Slot& s : kSlotKinds) made->push_back(std::make_unique<Property>(s.type, s.name));
    return made;
  }();
  return *(*all)[static_cast<size_t>(slot)];
}

char typeOf(int slot) {
  return kSlotKinds[slot].type;
}

std::string defaultOf(int slot) {
  switch (typeOf(slot)) {
    case 'I':
    case 'F':
      return std::string(4, '\0');
    case 'D':
      return std::string(8, '\0');
    default:
      return std::string();
  }
}

// Picks 15, 31, 47 and so on write an empty string whatever the type; the others wrap around the
// type's list. For an 'I' slot, pick 13 gives index 5, INT32_MIN.
std::string pickValue(int slot, uint8_t pick) {
  if (pick % 16 == 15) return std::string();
  switch (typeOf(slot)) {
    case 'I': {
      static const int32_t kValues[] = {0, 1, -1, 2, 7, INT32_MIN, INT32_MAX, 65536};
      return bytesOf(kValues[pick % 8]);
    }
    case 'F': {
      static const float kValues[] = {0.0f,  -0.0f, 1.5f,   -2.25f,
                                      1e30f, 3.0f,  1e-40f, std::numeric_limits<float>::infinity()};
      return bytesOf(kValues[pick % 8]);
    }
    case 'D': {
      static const double kValues[] = {0.0,
                                       -0.0,
                                       1.5,
                                       -1e300,
                                       5e-324,
                                       2.0,
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity()};
      return bytesOf(kValues[pick % 8]);
    }
    case 'S': {
      // The text with a zero byte inside needs its length given, as a plain literal would end at
      // "a".
      static const std::string kValues[] = {"",     "a",    "A",
                                            "b",    "\xE1", "\xC1",
                                            "0",    "ab",   std::string("a\0z", 3),
                                            "\xFF", "\xDF", "a text past the inline area"};
      return kValues[pick % 12];
    }
    default: {
      static const std::string kValues[] = {
          "",   std::string(1, '\0'), std::string(2, '\0'), "a", "A", "\xFF",
          "ab", "seventeen bytes.."};
      return kValues[pick % 8];
    }
  }
}

const std::string& defaultRef(int slot) {
  static const std::vector<std::string>* all = [] {
    auto* made = new std::vector<std::string>;
    for (int i = 0; i < kSlots; ++i) made->push_back(defaultOf(i));
    return made;
  }();
  return (*all)[static_cast<size_t>(slot)];
}

std::string stored(int slot, const std::string& written, bool storedTable) {
  if (written.empty()) return defaultOf(slot);
  // Without a zero byte, find returns npos and the whole text is kept; "a\0z" becomes "a".
  if (storedTable && typeOf(slot) == 'S') return written.substr(0, written.find('\0'));
  return written;
}

int sign(int value) {
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int compareCells(int slot, const std::string& a, const std::string& b) {
  switch (typeOf(slot)) {
    case 'I': {
      int32_t x = valueAs<int32_t>(a), y = valueAs<int32_t>(b);
      // Compared rather than subtracted, since INT32_MIN minus 1 would overflow.
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 'F': {
      float x = valueAs<float>(a), y = valueAs<float>(b);
      // 0.0 and -0.0 tie here although their bytes differ.
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 'D': {
      double x = valueAs<double>(a), y = valueAs<double>(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 'S': {
      // Case-insensitive, each text ending at its first zero byte.
      for (size_t i = 0;; ++i) {
        // Reading zero past the end makes a short text end like one with a zero byte, and
        // guarantees that the loop stops: "a" and "a\0z" tie.
        uint8_t x = i < a.size() ? static_cast<uint8_t>(a[i]) : 0;
        uint8_t y = i < b.size() ? static_cast<uint8_t>(b[i]) : 0;
        uint8_t ux = upperAnsi(x), uy = upperAnsi(y);
        if (ux != uy) return ux < uy ? -1 : 1;
        if (x == 0) return 0;
      }
    }
    default: {
      size_t n = std::min(a.size(), b.size());
      int r = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
      if (r != 0) return sign(r);
      // On a common prefix the shorter value comes first: one zero byte sorts before two.
      return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
  }
}

std::string hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // Unsigned, so that bytes from 0x80 up do not give a negative index.
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out.empty() ? "-" : out;
}

bool contains(const std::vector<int>& list, int slot) {
  return std::find(list.begin(), list.end(), slot) != list.end();
}

int indexIn(const std::vector<int>& list, int slot) {
  auto at = std::find(list.begin(), list.end(), slot);
  return at == list.end() ? -1 : static_cast<int>(at - list.begin());
}

}  // namespace vek::fuzz::ops
