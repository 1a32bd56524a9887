// How messages name a character: by its code point, and by what it is when showing the
// character itself would not help (a space, a joiner, a direction mark, a control, a mark that
// combines with the letter before it), or when it looks like a plain ASCII character.
#pragma once

#include <string>

namespace vek {

// "U+202F NARROW NO-BREAK SPACE" for an invisible character with a name of its own,
// "U+E000 (a private-use character)" for one known only by its general category,
// "U+2212 MINUS SIGN "−"" for a look-alike of a plain character, and "U+0141 "Ł"" for any
// other character. UTF-8.
std::string describeCharacter(char32_t cp);

// Whether cp is a mark that combines with the character before it (an accent written apart).
bool isCombiningMark(char32_t cp);

}  // namespace vek
