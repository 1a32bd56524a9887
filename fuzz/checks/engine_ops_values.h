// The columns the engine operations check works on, by slot, and the values it writes: each
// type's empty value, the small domains the values are picked from, and each type's comparison as
// its rule states it, not as the handlers do it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/property.h"

namespace vek::fuzz::ops {

constexpr int kSlots = 8;

// The properties the operations use, by slot. Two of a kind, so that ties on one leave the order
// to the next.
struct Slot {
  char type;
  const char* name;
};
constexpr Slot kSlotKinds[kSlots] = {{'I', "fz_int"}, {'S', "fz_text"}, {'B', "fz_bytes"},
                                     {'D', "fz_dbl"}, {'I', "fz_int2"}, {'S', "fz_text2"},
                                     {'F', "fz_flt"}, {'M', "fz_memo"}};

const Property& prop(int slot);
char typeOf(int slot);

template <typename T>
std::string bytesOf(T value) {
  std::string out(sizeof value, '\0');
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

template <typename T>
T valueAs(const std::string& bytes) {
  T value{};
  std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
  return value;
}

std::string defaultOf(int slot);
// The same, kept for the lifetime of the program.
const std::string& defaultRef(int slot);

// Small domains, so that ties are frequent; texts that differ only in case (also accented ones),
// a zero byte inside a text (texts compare up to it), values on both sides of the inline limit.
// An empty written value stores the type's empty value. No NaN: unordered values admit no order.
std::string pickValue(int slot, uint8_t pick);

// The value a column keeps of a written one: the type's empty value for an empty one, and in a
// stored table a text up to its first zero byte (a stored text ends at its zero byte).
std::string stored(int slot, const std::string& written, bool storedTable);

int sign(int value);

// The comparison of each type, written from its rule rather than taken from the handlers.
int compareCells(int slot, const std::string& a, const std::string& b);

// Two hex digits a byte, "-" for no bytes.
std::string hex(const std::string& bytes);

bool contains(const std::vector<int>& list, int slot);
int indexIn(const std::vector<int>& list, int slot);

using Cells = std::vector<std::string>;

// A row's columns (slots) and values as the row set that holds it shows them.
struct Source {
  std::vector<int> slots;
  Cells values;

  // The value of a slot, or the slot's empty value when the row lacks it.
  std::string valueOr(int slot) const {
    int at = indexIn(slots, slot);
    return at < 0 ? defaultOf(slot) : values[static_cast<size_t>(at)];
  }
};

}  // namespace vek::fuzz::ops
