#include "tools/tsv/char_names.h"
#include "tools/tsv/windows1252.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vek {
namespace {

TEST(Windows1252, EveryByteSurvivesTheTripThroughUtf8) {
  std::set<std::string> forms;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = windows1252ToUtf8(byte);
    EXPECT_EQ(utf8ToWindows1252(utf8), byte) << "byte " << b;
    forms.insert(utf8);
  }
  EXPECT_EQ(forms.size(), 256u) << "two bytes share one character";
}

TEST(Windows1252, MapsTheBytesOfTheCodePage) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {0x00, "\0"},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xE2\x82\xAC"},  // €
      {0x8A, "\xC5\xA0"},      // Š
      {0x92, "\xE2\x80\x99"},  // ’
      {0x99, "\xE2\x84\xA2"},  // ™
      {0x9F, "\xC5\xB8"},      // Ÿ
      // The five bytes the code page leaves undefined stand for the C1 controls.
      {0x81, "\xC2\x81"},
      {0x8D, "\xC2\x8D"},
      {0x8F, "\xC2\x8F"},
      {0x90, "\xC2\x90"},
      {0x9D, "\xC2\x9D"},
      {0xA0, "\xC2\xA0"},
      {0xE9, "\xC3\xA9"},  // é
      {0xFF, "\xC3\xBF"},  // ÿ
  };
  for (const Case& c : cases) {
    const std::string utf8 = c.byte == 0 ? std::string(1, '\0') : std::string(c.utf8);
    EXPECT_EQ(windows1252ToUtf8(std::string(1, static_cast<char>(c.byte))), utf8) << int(c.byte);
  }
  EXPECT_EQ(utf8ToWindows1252("M\xC3\xBCnchen, Espa\xC3\xB1"
                              "a \xE2\x82\xAC"),
            "M\xFCnchen, Espa\xF1"
            "a \x80");
}

// Each case converts "ab" followed by the given bytes; the fault lies at offset 2.
struct Refused {
  const char* bytes;
  const char* problem;
};

void expectRefused(const Refused& c) {
  const std::string text = std::string("ab") + c.bytes;
  try {
    utf8ToWindows1252(text);
    ADD_FAILURE() << "accepted " << testing::PrintToString(text);
  } catch (const EncodingError& e) {
    EXPECT_EQ(e.offset(), 2u) << testing::PrintToString(text);
    EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos)
        << testing::PrintToString(text) << ": " << e.what();
  }
}

TEST(Windows1252, RefusesCharactersOutsideTheCodePage) {
  const Refused cases[] = {
      {"\xC2\x80", "U+0080"},  // a C1 control whose byte holds the euro sign
      {"\xC2\x9F", "U+009F"},  //
      {"\xC4\x80", "U+0100"},  // Ā
      {"\xC5\x81"
       "od\xC5\xBA",
       "U+0141"},                       // Łódź
      {"\xE2\x82\xAD", "U+20AD"},       // the currency sign after €
      {"\xEF\xBF\xBD", "U+FFFD"},       //
      {"\xF0\x9F\x98\x80", "U+1F600"},  // four bytes
      // The shortest forms at the edges of the overlong and surrogate checks are characters.
      {"\xE0\xA0\x80", "U+0800"},
      {"\xED\x9F\xBF", "U+D7FF"},
      {"\xF0\x90\x80\x80", "U+10000"},
      {"\xF4\x8F\xBF\xBF", "U+10FFFF"},
  };
  for (const Refused& c : cases) expectRefused(c);
}

TEST(Windows1252, RefusesInvalidUtf8) {
  const Refused cases[] = {
      {"\x80", "invalid UTF-8"},              // a continuation byte on its own
      {"\xBFx", "invalid UTF-8"},             //
      {"\xC0\x80", "invalid UTF-8"},          // overlong zero
      {"\xC1\xBF", "invalid UTF-8"},          // overlong
      {"\xE0\x80\x80", "invalid UTF-8"},      // overlong three bytes
      {"\xE0\x9F\xBF", "invalid UTF-8"},      //
      {"\xED\xA0\x80", "invalid UTF-8"},      // surrogate
      {"\xED\xBF\xBF", "invalid UTF-8"},      //
      {"\xF0\x80\x80\x80", "invalid UTF-8"},  // overlong four bytes
      {"\xF4\x90\x80\x80", "invalid UTF-8"},  // past U+10FFFF
      {"\xF5\x80\x80\x80", "invalid UTF-8"},  //
      {"\xFF", "invalid UTF-8"},              //
      {"\xC3", "cut short"},                  // at the end of the text
      {"\xE2\x82", "cut short"},              //
      {"\xF0\x9F\x98", "cut short"},          //
      {"\xC3"
       "A",
       "cut short"},  // followed by a character of its own
      {"\xE2\x82"
       "A",
       "cut short"},  //
  };
  for (const Refused& c : cases) expectRefused(c);
}

TEST(CharacterNames, NameWhatCannotBeSeenAndShowTheRest) {
  struct Case {
    char32_t cp;
    const char* described;
  } cases[] = {
      // Invisible, by name.
      {0x202F, "U+202F NARROW NO-BREAK SPACE"},
      {0x200B, "U+200B ZERO WIDTH SPACE"},
      {0xFEFF, "U+FEFF ZERO WIDTH NO-BREAK SPACE"},
      {0x0085, "U+0085 NEXT LINE (NEL)"},
      {0x0301, "U+0301 COMBINING ACUTE ACCENT"},
      // Look-alikes of plain characters, by name and as themselves.
      {0x2212, "U+2212 MINUS SIGN \"\xE2\x88\x92\""},
      {0x2011, "U+2011 NON-BREAKING HYPHEN \"\xE2\x80\x91\""},
      // Invisible, by general category.
      {0x0080, "U+0080 (a control character)"},
      {0x1DC4, "U+1DC4 (a combining mark)"},
      {0x2066 + 4, "U+206A (a format character)"},
      {0xE000, "U+E000 (a private-use character)"},
      {0x10FFFD, "U+10FFFD (a private-use character)"},
      {0xFDD0, "U+FDD0 (a noncharacter)"},
      {0x1FFFF, "U+1FFFF (a noncharacter)"},
      {0xFE00, "U+FE00 (a variation selector)"},
      // Anything else as itself.
      {0x0141, "U+0141 \"\xC5\x81\""},
      {0x4E2D, "U+4E2D \"\xE4\xB8\xAD\""},
      {0x1F600, "U+1F600 \"\xF0\x9F\x98\x80\""},
  };
  for (const Case& c : cases) EXPECT_EQ(describeCharacter(c.cp), c.described);

  try {
    utf8ToWindows1252("10\xE2\x80\xAF\xE2\x82\xAC");
    FAIL();
  } catch (const EncodingError& e) {
    EXPECT_STREQ(e.what(), "character U+202F NARROW NO-BREAK SPACE has no Windows-1252 form");
    EXPECT_EQ(e.offset(), 2u);
  }
}

}  // namespace
}  // namespace vek
