// The byte classes of prefix search: which word-start letter a byte stands for, as the C library
// classifies bytes in its default ("C") locale, so that the classes do not change with the
// desktop's locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace vek {

inline bool isWhiteSpaceByte(uint8_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// 1 to 26 for the letters A to Z and a to z, 27 for the digits, 0 for white space (space, tab,
// line feed, vertical tab, form feed, carriage return), 28 for every other byte.
inline int classCode(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  if (c >= '0' && c <= '9') return 27;
  if (isWhiteSpaceByte(c)) return 0;
  return 28;
}

// Whether text occurs in value at position 0 or just after a white-space byte of value. An empty
// text occurs everywhere.
bool containsAtWordStart(std::string_view value, std::string_view text);
// The same test on value upper-cased with the system's map (upperAnsi), without making the
// upper-case copy: text is taken as it is (already upper case).
bool containsAtWordStartUpper(std::string_view value, std::string_view text);

}  // namespace vek
