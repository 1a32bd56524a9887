#include "engine/core/collation.h"

#include <array>
#include <bit>
#include <cstring>

namespace vek {
namespace {

constexpr const std::array<uint8_t, 256>& kUpper = detail::kUpperAnsi;

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

bool hasZeroByte(uint64_t v) {
  return ((v - kOnes) & ~v & kHighBits) != 0;
}

// Eight bytes below 0x80, each upper-cased as kUpper does there (a-z to A-Z).
uint64_t upperAscii8(uint64_t v) {
  const uint64_t fromA = v + 0x1F * kOnes;  // top bit set from 'a' (0x61) up
  const uint64_t pastZ = v + 0x05 * kOnes;  // top bit set from '{' (0x7B) up
  return v - (((fromA & ~pastZ) & kHighBits) >> 2);
}

// Folds eight bytes, all below 0x80, as the byte map does one by one.
struct FoldUpper {
  uint8_t operator()(uint8_t c) const { return kUpper[c]; }
  uint64_t operator()(uint64_t v) const { return upperAscii8(v); }
};
struct FoldNone {
  uint8_t operator()(uint8_t c) const { return c; }
  uint64_t operator()(uint64_t v) const { return v; }
};

// One pass over both texts, each ending at its first zero byte or at its end; the same result as
// cutting both at their zeros first and comparing what is left. Eight bytes at a time where both
// blocks are plain ASCII without a zero byte (long common prefixes are where a sort spends its
// comparisons), byte by byte through the map elsewhere.
template <typename Fold>
int compareMapped(std::string_view a, std::string_view b, Fold fold) {
  const auto* pa = reinterpret_cast<const uint8_t*>(a.data());
  const auto* pb = reinterpret_cast<const uint8_t*>(b.data());
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  while (i < n) {
    if constexpr (std::endian::native == std::endian::little) {
      if (n - i >= 8) {
        uint64_t x, y;
        std::memcpy(&x, pa + i, 8);
        std::memcpy(&y, pb + i, 8);
        if (((x | y) & kHighBits) == 0 && !hasZeroByte(x) && !hasZeroByte(y)) {
          const uint64_t fx = fold(x);
          const uint64_t fy = fold(y);
          if (fx != fy) {
            // The first byte that differs is the lowest one in this byte order.
            const int shift = std::countr_zero(fx ^ fy) & ~7;
            return int((fx >> shift) & 0xFF) - int((fy >> shift) & 0xFF);
          }
          i += 8;
          continue;
        }
      }
    }
    const size_t blockEnd = n - i >= 8 ? i + 8 : n;
    for (; i < blockEnd; ++i) {
      const uint8_t x = pa[i];
      const uint8_t y = pb[i];
      if (x == y) {
        if (x == 0) return 0;
        continue;
      }
      if (x == 0) return -1;
      if (y == 0) return 1;
      const int ca = fold(x);
      const int cb = fold(y);
      if (ca != cb) return ca - cb;
    }
  }
  if (a.size() == b.size()) return 0;
  if (a.size() > b.size()) return pa[n] == 0 ? 0 : 1;
  return pb[n] == 0 ? 0 : -1;
}

}  // namespace

void upperAnsiInPlace(std::string& text) {
  // The cast to unsigned matters where char is signed: E9 would otherwise be a negative index.
  for (char& c : text) c = static_cast<char>(kUpper[static_cast<uint8_t>(c)]);
}

int compareNoCase(std::string_view a, std::string_view b) {
  return compareMapped(a, b, FoldUpper());
}

int compareExact(std::string_view a, std::string_view b) {
  return compareMapped(a, b, FoldNone());
}

}  // namespace vek
