#include "engine/core/collation.h"

#include <array>

namespace vek {
namespace {

constexpr const std::array<uint8_t, 256>& kUpper = detail::kUpperAnsi;

// One pass over both texts, each ending at its first zero byte or at its end; the same result as
// cutting both at their zeros first and comparing what is left.
template <typename Map>
int compareMapped(std::string_view a, std::string_view b, Map map) {
  const auto* pa = reinterpret_cast<const uint8_t*>(a.data());
  const auto* pb = reinterpret_cast<const uint8_t*>(b.data());
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = pa[i];
    const uint8_t y = pb[i];
    if (x == y) {
      if (x == 0) return 0;
      continue;
    }
    if (x == 0) return -1;
    if (y == 0) return 1;
    const int ca = map(x);
    const int cb = map(y);
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  if (a.size() > b.size()) return pa[n] == 0 ? 0 : 1;
  return pb[n] == 0 ? 0 : -1;
}

}  // namespace

void upperAnsiInPlace(std::string& text) {
  for (char& c : text) c = static_cast<char>(kUpper[static_cast<uint8_t>(c)]);
}

int compareNoCase(std::string_view a, std::string_view b) {
  return compareMapped(a, b, [](uint8_t c) { return kUpper[c]; });
}

int compareExact(std::string_view a, std::string_view b) {
  return compareMapped(a, b, [](uint8_t c) { return c; });
}

}  // namespace vek
