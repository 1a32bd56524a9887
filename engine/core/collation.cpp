/*
 * Upper-cases and compares 8-bit text through a 256-entry table built at compile time. Both
 * comparisons share one loop: cut each text at its first zero byte, compare mapped bytes over the
 * common length, then put the shorter text first.
 */
#include "engine/core/collation.h"

#include <array>

namespace vek {
namespace {

constexpr std::array<uint8_t, 256> makeUpperMap() {
  std::array<uint8_t, 256> map{};
  for (int c = 0; c < 256; ++c) map[c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) map[c] = static_cast<uint8_t>(c - 0x20);
  // Latin-1 block: à..þ to À..Þ, except the division sign (F7), which has no capital.
  for (int c = 0xE0; c <= 0xFE; ++c) {
    // Subtracting 0x20 from F7 would give D7, the multiplication sign, and make the two signs
    // compare equal.
    if (c != 0xF7) map[c] = static_cast<uint8_t>(c - 0x20);
  }
  // These four sit outside the regular blocks and their distances differ: 0x10 for the first
  // three, 0x60 for the last.
  map[0x9A] = 0x8A;  // š Š
  map[0x9C] = 0x8C;  // œ Œ
  map[0x9E] = 0x8E;  // ž Ž
  map[0xFF] = 0x9F;  // ÿ Ÿ
  return map;
}

constexpr std::array<uint8_t, 256> kUpper = makeUpperMap();

std::string_view untilZero(std::string_view s) {
  size_t zero = s.find('\0');
  return zero == std::string_view::npos ? s : s.substr(0, zero);
}

template <typename Map>
int compareMapped(std::string_view a, std::string_view b, Map map) {
  a = untilZero(a);
  b = untilZero(b);
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int ca = map(static_cast<uint8_t>(a[i]));
    int cb = map(static_cast<uint8_t>(b[i]));
    // Mapped bytes are 0 to 255, so the difference can't overflow: "ab" against "AC" gives 0x42 -
    // 0x43 = -1.
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

uint8_t upperAnsi(uint8_t c) {
  return kUpper[c];
}

void upperAnsiInPlace(std::string& text) {
  // The cast to unsigned matters where char is signed: E9 would otherwise be a negative index.
  for (char& c : text) c = static_cast<char>(kUpper[static_cast<uint8_t>(c)]);
}

int compareNoCase(std::string_view a, std::string_view b) {
  return compareMapped(a, b, [](uint8_t c) { return kUpper[c]; });
}

int compareExact(std::string_view a, std::string_view b) {
  return compareMapped(a, b, [](uint8_t c) { return c; });
}

}  // namespace vek
