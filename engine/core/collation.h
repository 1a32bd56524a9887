// The one case-insensitive ordering of 8-bit text (Windows-1252) used everywhere in the system:
// both texts go byte by byte through a fixed upper-case map and are compared as unsigned bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vek {

// Upper-case form of one Windows-1252 byte: a-z and the accented lower-case letters map to their
// capitals, every other byte maps to itself.
uint8_t upperAnsi(uint8_t c);

// Upper-cases a text in place with upperAnsi.
void upperAnsiInPlace(std::string& text);

// Compares two texts without regard to case, as zero-terminated strings would compare: each text
// ends at its first zero byte or at its end. Returns <0, 0 or >0.
int compareNoCase(std::string_view a, std::string_view b);

// Case-sensitive comparison of two texts as zero-terminated strings (unsigned bytes).
int compareExact(std::string_view a, std::string_view b);

inline bool equalNoCase(std::string_view a, std::string_view b) {
  return compareNoCase(a, b) == 0;
}

}  // namespace vek
