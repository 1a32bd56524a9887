/*
 * Puts a comma before any digit but the first where a multiple of three remain: 123456 gives
 * 123,456.
 */
#include "common/number_text.h"

namespace vek {

std::string withThousands(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace vek
