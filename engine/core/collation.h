// The one case-insensitive ordering of 8-bit text (Windows-1252) used everywhere in the system:
// both texts go byte by byte through a fixed upper-case map and are compared as unsigned bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vek {

namespace detail {

constexpr std::array<uint8_t, 256> makeUpperAnsiMap() {
  std::array<uint8_t, 256> map{};
  for (int c = 0; c < 256; ++c) map[c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) map[c] = static_cast<uint8_t>(c - 0x20);
  // Latin-1 block: à..þ to À..Þ, except the division sign (F7), which has no capital.
  for (int c = 0xE0; c <= 0xFE; ++c) {
    if (c != 0xF7) map[c] = static_cast<uint8_t>(c - 0x20);
  }
  map[0x9A] = 0x8A;  // š Š
  map[0x9C] = 0x8C;  // œ Œ
  map[0x9E] = 0x8E;  // ž Ž
  map[0xFF] = 0x9F;  // ÿ Ÿ
  return map;
}

inline constexpr std::array<uint8_t, 256> kUpperAnsi = makeUpperAnsiMap();

}  // namespace detail

// Upper-case form of one Windows-1252 byte: a-z and the accented lower-case letters map to their
// capitals, every other byte maps to itself.
inline uint8_t upperAnsi(uint8_t c) {
  return detail::kUpperAnsi[c];
}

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
