/*
 * Classifies code points and words them for messages, from constant tables and a few range tests.
 * describeCharacter goes from the most specific answer to the least: a name of its own,
 * noncharacter, combining mark, general category, and last the character itself in quotes.
 * isBestShownByCodePoint runs the same tests for a yes or no, so the two must change together.
 * listCharacters joins such descriptions with their positions, and the digit and control tests
 * stand on their own.
 */
#include "tools/tsv/char_names.h"

#include <cstdio>

#include "tools/tsv/windows1252.h"

namespace vek {
namespace {

// One character with a name of its own. The name tables are searched from the front in full, so
// their order does not affect the result.
struct Named {
  char32_t cp;
  bool visible;  // shown as itself too: a look-alike of a plain character
  const char* name;
};

// The characters that turn up in text copied from word processors and web pages, and that a
// reader cannot tell apart from a plain space, hyphen or quote, or cannot see at all.
constexpr Named kNames[] = {
    {0x0085, false, "NEXT LINE (NEL)"},
    {0x02B9, true, "MODIFIER LETTER PRIME"},
    {0x02BC, true, "MODIFIER LETTER APOSTROPHE"},
    {0x02C8, true, "MODIFIER LETTER VERTICAL LINE"},
    {0x0300, false, "COMBINING GRAVE ACCENT"},
    {0x0301, false, "COMBINING ACUTE ACCENT"},
    {0x0302, false, "COMBINING CIRCUMFLEX ACCENT"},
    {0x0303, false, "COMBINING TILDE"},
    {0x0304, false, "COMBINING MACRON"},
    {0x0306, false, "COMBINING BREVE"},
    {0x0307, false, "COMBINING DOT ABOVE"},
    {0x0308, false, "COMBINING DIAERESIS"},
    {0x030A, false, "COMBINING RING ABOVE"},
    {0x030B, false, "COMBINING DOUBLE ACUTE ACCENT"},
    {0x030C, false, "COMBINING CARON"},
    {0x0323, false, "COMBINING DOT BELOW"},
    {0x0327, false, "COMBINING CEDILLA"},
    {0x0328, false, "COMBINING OGONEK"},
    {0x034F, false, "COMBINING GRAPHEME JOINER"},
    {0x061C, false, "ARABIC LETTER MARK"},
    {0x115F, false, "HANGUL CHOSEONG FILLER"},
    {0x1160, false, "HANGUL JUNGSEONG FILLER"},
    {0x1680, false, "OGHAM SPACE MARK"},
    {0x180E, false, "MONGOLIAN VOWEL SEPARATOR"},
    {0x2000, false, "EN QUAD"},
    {0x2001, false, "EM QUAD"},
    {0x2002, false, "EN SPACE"},
    {0x2003, false, "EM SPACE"},
    {0x2004, false, "THREE-PER-EM SPACE"},
    {0x2005, false, "FOUR-PER-EM SPACE"},
    {0x2006, false, "SIX-PER-EM SPACE"},
    {0x2007, false, "FIGURE SPACE"},
    {0x2008, false, "PUNCTUATION SPACE"},
    {0x2009, false, "THIN SPACE"},
    {0x200A, false, "HAIR SPACE"},
    {0x200B, false, "ZERO WIDTH SPACE"},
    {0x200C, false, "ZERO WIDTH NON-JOINER"},
    {0x200D, false, "ZERO WIDTH JOINER"},
    {0x200E, false, "LEFT-TO-RIGHT MARK"},
    {0x200F, false, "RIGHT-TO-LEFT MARK"},
    {0x2010, true, "HYPHEN"},
    {0x2011, true, "NON-BREAKING HYPHEN"},
    {0x2012, true, "FIGURE DASH"},
    {0x2015, true, "HORIZONTAL BAR"},
    {0x201B, true, "SINGLE HIGH-REVERSED-9 QUOTATION MARK"},
    {0x201F, true, "DOUBLE HIGH-REVERSED-9 QUOTATION MARK"},
    {0x2024, true, "ONE DOT LEADER"},
    {0x2027, true, "HYPHENATION POINT"},
    {0x2028, false, "LINE SEPARATOR"},
    {0x2029, false, "PARAGRAPH SEPARATOR"},
    {0x202A, false, "LEFT-TO-RIGHT EMBEDDING"},
    {0x202B, false, "RIGHT-TO-LEFT EMBEDDING"},
    {0x202C, false, "POP DIRECTIONAL FORMATTING"},
    {0x202D, false, "LEFT-TO-RIGHT OVERRIDE"},
    {0x202E, false, "RIGHT-TO-LEFT OVERRIDE"},
    {0x202F, false, "NARROW NO-BREAK SPACE"},
    {0x2032, true, "PRIME"},
    {0x2033, true, "DOUBLE PRIME"},
    {0x2035, true, "REVERSED PRIME"},
    {0x2043, true, "HYPHEN BULLET"},
    {0x2044, true, "FRACTION SLASH"},
    {0x205F, false, "MEDIUM MATHEMATICAL SPACE"},
    {0x2060, false, "WORD JOINER"},
    {0x2061, false, "FUNCTION APPLICATION"},
    {0x2062, false, "INVISIBLE TIMES"},
    {0x2063, false, "INVISIBLE SEPARATOR"},
    {0x2064, false, "INVISIBLE PLUS"},
    {0x2066, false, "LEFT-TO-RIGHT ISOLATE"},
    {0x2067, false, "RIGHT-TO-LEFT ISOLATE"},
    {0x2068, false, "FIRST STRONG ISOLATE"},
    {0x2069, false, "POP DIRECTIONAL ISOLATE"},
    {0x2212, true, "MINUS SIGN"},
    {0x2215, true, "DIVISION SLASH"},
    {0x2217, true, "ASTERISK OPERATOR"},
    {0x2219, true, "BULLET OPERATOR"},
    {0x2236, true, "RATIO"},
    {0x2800, false, "BRAILLE PATTERN BLANK"},
    {0x3000, false, "IDEOGRAPHIC SPACE"},
    {0x3164, false, "HANGUL FILLER"},
    {0xFE0F, false, "VARIATION SELECTOR-16"},
    {0xFEFF, false, "ZERO WIDTH NO-BREAK SPACE"},
    {0xFFA0, false, "HALFWIDTH HANGUL FILLER"},
    {0xFFFC, false, "OBJECT REPLACEMENT CHARACTER"},
    {0xFFFD, true, "REPLACEMENT CHARACTER"},
};

// Both ends are inclusive, and a single character has first equal to last. The category carries
// its article because it is printed as it stands between parentheses. A range may cover characters
// that kNames also lists, such as U+FE0F among the variation selectors; the name is looked up
// first and wins.
struct Range {
  char32_t first, last;
  const char* category;
};

// General categories of the characters without a glyph of their own, for those the name table
// leaves out.
constexpr Range kInvisible[] = {
    {0x0000, 0x001F, "a control character"},     {0x007F, 0x009F, "a control character"},
    {0x0600, 0x0605, "a format character"},      {0x06DD, 0x06DD, "a format character"},
    {0x070F, 0x070F, "a format character"},      {0x206A, 0x206F, "a format character"},
    {0xE000, 0xF8FF, "a private-use character"}, {0xFDD0, 0xFDEF, "a noncharacter"},
    {0xFE00, 0xFE0F, "a variation selector"},    {0xFFF9, 0xFFFB, "a format character"},
    {0x110BD, 0x110BD, "a format character"},    {0x1BCA0, 0x1BCA3, "a format character"},
    {0x1D173, 0x1D17A, "a format character"},    {0xE0001, 0xE007F, "a format character"},
    {0xE0100, 0xE01EF, "a variation selector"},  {0xF0000, 0x10FFFF, "a private-use character"},
};

// The zeros of the runs of ten decimal digits outside ASCII, in code point order.
constexpr char32_t kDigitZeros[] = {
    0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,  0x0C66,
    0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,
    0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,
    0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0,
    0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950,
    0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2,
    0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
};

}  // namespace

// Each table entry stands for ten code points in a row. U+0663 is below 0x0660 + 10 and gives 3;
// U+066A is just past that run and below the next zero, 0x06F0, so the loop ends with -1.
int decimalDigitValue(char32_t cp) {
  if (cp >= '0' && cp <= '9') return static_cast<int>(cp - '0');
  for (const char32_t zero : kDigitZeros) {
    // Relies on the ascending order of kDigitZeros: a zero added out of place could end the search
    // before its own run is reached.
    if (cp < zero) break;
    if (cp < zero + 10) return static_cast<int>(cp - zero);
  }
  return -1;
}

// The second range takes in DEL (0x7F) together with C1. U+0085 counts as a control here even
// though describeCharacter gives it by name.
bool isControlCharacter(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

std::string describeCharacter(char32_t cp) {
  char number[16];
  // Pads to at least four digits and prints more where needed, as in U+1D7CE. Even eight hex
  // digits take 11 bytes with the prefix and the terminator, so the buffer is large enough.
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(cp));
  std::string text = number;
  std::string shown;
  appendUtf8(shown, cp);
  // Searched first because the later tests would also match some of these: U+0301 would otherwise
  // be just a combining mark. Only visible entries add the character itself, since the others
  // would show nothing helpful between the quotes.
  for (const Named& n : kNames) {
    if (n.cp == cp) return text + " " + n.name + (n.visible ? " \"" + shown + "\"" : "");
  }
  // The last two code points of every plane are noncharacters.
  if ((cp & 0xFFFE) == 0xFFFE) return text + " (a noncharacter)";
  // The noncharacter test above has to come before the ranges: U+10FFFF lies in the last
  // private-use range but is reported as a noncharacter.
  if (isCombiningMark(cp)) return text + " (a combining mark)";
  for (const Range& r : kInvisible) {
    if (cp >= r.first && cp <= r.last) return text + " (" + r.category + ")";
  }
  // Reached just when isBestShownByCodePoint is false for cp.
  return text + " \"" + shown + "\"";
}

// Look-alikes with visible set count as well, since a reader would take them for the plain
// character.
bool isBestShownByCodePoint(char32_t cp) {
  for (const Named& n : kNames) {
    if (n.cp == cp) return true;
  }
  if ((cp & 0xFFFE) == 0xFFFE || isCombiningMark(cp)) return true;
  for (const Range& r : kInvisible) {
    if (cp >= r.first && cp <= r.last) return true;
  }
  return false;
}

// With five characters and a limit of 3 the text has three entries and then ", and 2 more"; an
// empty list gives an empty text. Positions are printed as the caller set them.
std::string listCharacters(const std::vector<CharacterAt>& characters, bool codePointsAlone,
                           size_t limit) {
  std::string text;
  for (size_t i = 0; i < characters.size() && i < limit; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(characters[i].cp));
    text += (i == 0 ? "" : ", ") +
            (codePointsAlone ? std::string(number) : describeCharacter(characters[i].cp)) + " at " +
            std::to_string(characters[i].at);
  }
  // The comparison also keeps the unsigned subtraction from wrapping round.
  if (characters.size() > limit) {
    text += ", and " + std::to_string(characters.size() - limit) + " more";
  }
  return text;
}

// Tests whole Unicode blocks of combining marks, so unassigned code points inside them count too.
// Marks that sit in the block of their own script, such as the Hebrew points, give false.
bool isCombiningMark(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
         (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
         (cp >= 0xFE20 && cp <= 0xFE2F);
}

}  // namespace vek
