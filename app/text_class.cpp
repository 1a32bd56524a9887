#include "app/text_class.h"

namespace vek {

int ClassCode(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  if (c >= '0' && c <= '9') return 27;
  if (isWhiteSpaceByte(c)) return 0;
  return 28;
}

bool containsAtWordStart(std::string_view value, std::string_view text) {
  for (size_t at = value.find(text); at != std::string_view::npos; at = value.find(text, at + 1)) {
    if (at == 0 || isWhiteSpaceByte(static_cast<uint8_t>(value[at - 1]))) return true;
  }
  return false;
}

}  // namespace vek
