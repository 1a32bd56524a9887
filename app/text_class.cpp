/*
 * Finds a text in a value only where a word starts, comparing bytes as they are or upper-casing
 * the value's bytes on the way.
 */
#include "app/text_class.h"

#include "engine/core/collation.h"

namespace vek {

bool containsAtWordStart(std::string_view value, std::string_view text) {
  // An occurrence inside a word is passed over: "an" in "xan an" fails at 1 and matches at 4.
  for (size_t at = value.find(text); at != std::string_view::npos; at = value.find(text, at + 1)) {
    if (at == 0 || isWhiteSpaceByte(static_cast<uint8_t>(value[at - 1]))) return true;
  }
  return false;
}

bool containsAtWordStartUpper(std::string_view value, std::string_view text) {
  const size_t m = text.size();
  if (m == 0) return true;
  if (m > value.size()) return false;
  const auto* v = reinterpret_cast<const uint8_t*>(value.data());
  const auto* t = reinterpret_cast<const uint8_t*>(text.data());
  // The length check above keeps this unsigned subtraction from wrapping.
  const size_t last = value.size() - m;
  for (size_t at = 0; at <= last; ++at) {
    if (upperAnsi(v[at]) != t[0]) continue;
    if (at != 0 && !isWhiteSpaceByte(v[at - 1])) continue;
    size_t j = 1;
    while (j < m && upperAnsi(v[at + j]) == t[j]) ++j;
    if (j == m) return true;
  }
  return false;
}

}  // namespace vek
