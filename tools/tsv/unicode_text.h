// The texts of a UTF-8 directory as the tools keep and order them, through ICU: the composed
// form (NFC) the datafile stores, and the order of ICU's root collation, which follows the
// languages of the world rather than the bytes.
#pragma once

#include <string>
#include <string_view>

namespace vek {

// The NFC form of valid UTF-8 text.
std::string composed(std::string_view utf8);
// Whether valid UTF-8 text is in NFC.
bool isComposed(std::string_view utf8);

// a before b (negative), the same (0) or after (positive) in the root collation; ill-formed UTF-8
// counts as U+FFFD.
int compareCollated(std::string_view a, std::string_view b);

}  // namespace vek
