// How messages name a character: by its code point, and by what it is when showing the
// character itself would not help (a space, a joiner, a direction mark, a control, a mark that
// combines with the letter before it), or when it looks like a plain ASCII character.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vek {

// A character of a text that a message names, and its place in the text (counting from 1).
struct CharacterAt {
  size_t at;
  char32_t cp;
};

// "U+202F NARROW NO-BREAK SPACE" for an invisible character with a name of its own,
// "U+E000 (a private-use character)" for one known only by its general category,
// "U+2212 MINUS SIGN "−"" for a look-alike of a plain character, and "U+0141 "Ł"" for any
// other character. UTF-8.
std::string describeCharacter(char32_t cp);

// Whether a reader would not see cp for what it is: an invisible character, a mark that combines
// with the letter before it, or a look-alike of a plain character; describeCharacter names them.
bool isBestShownByCodePoint(char32_t cp);

// "U+0141 "Ł" at 1, U+0142 "ł" at 3" (with codePointsAlone "U+0007 at 3, U+001B at 5", for
// characters that show nothing), at most limit of them and then how many more.
std::string listCharacters(const std::vector<CharacterAt>& characters, bool codePointsAlone,
                           size_t limit);

// Whether cp is a mark that combines with the character before it (an accent written apart).
bool isCombiningMark(char32_t cp);

// The value of a decimal digit of any script (0 to 9; "٣" ARABIC-INDIC DIGIT THREE is 3), or -1
// for a character that is not one.
int decimalDigitValue(char32_t cp);

// Whether cp is a control character: C0 (U+0000 to U+001F), DEL or C1 (U+0080 to U+009F).
bool isControlCharacter(char32_t cp);

}  // namespace vek
