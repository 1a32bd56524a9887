// The one form in which messages cite a text from a file.
#include "engine/core/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vek {
namespace {

TEST(QuotedText, ShowsEveryControlCharacterAsAnEscapeAndCutsLongTexts) {
  struct Case {
    std::string windows1252;
    std::string quoted;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\rb\nc\td", "\"a\\rb\\nc\\td\""},
      // ESC c resets a terminal; DEL; the C1 controls that Windows-1252 leaves undefined.
      {"\x1B"
       "c\x1B#8\x7F",
       "\"\\x1Bc\\x1B#8\\x7F\""},
      {"\x81\x8D\x8F\x90\x9D", "\"\\x81\\x8D\\x8F\\x90\\x9D\""},
      {"M\xFCnchen \x80\x9B", "\"M\xC3\xBCnchen \xE2\x82\xAC\xE2\x80\xBA\""},
      {std::string(80, 'z'), "\"" + std::string(80, 'z') + "\""},
      {std::string(81, 'z'), "\"" + std::string(80, 'z') + "\xE2\x80\xA6\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoteText(c.windows1252), c.quoted);
  // The cut counts the characters of the text, not the bytes of their escapes.
  std::string escapes;
  for (int i = 0; i < 80; ++i) escapes += "\\x1B";
  EXPECT_EQ(quoteText(std::string(200, '\x1B')), "\"" + escapes + "\xE2\x80\xA6\"");
}

TEST(QuotedText, TextsInUtf8AreQuotedByTheSameRule) {
  struct Case {
    std::string utf8;
    std::string quoted;
  } cases[] = {
      {"Z\xC3\xB3\xC5\x82w", "\"Z\xC3\xB3\xC5\x82w\""},
      {"a\rb\x1B[2J\x7F", "\"a\\rb\\x1B[2J\\x7F\""},
      // C1 controls written in UTF-8, and bytes that begin no character.
      {"\xC2\x9B"
       "31m\xC2\x85",
       "\"\\u009B31m\\u0085\""},
      {"\xFF\xC3", "\"\\xFF\\xC3\""},
      {"\xE2\x80\xA6" + std::string(80, 'z'),
       "\"\xE2\x80\xA6" + std::string(79, 'z') + "\xE2\x80\xA6\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoteUtf8(c.utf8), c.quoted);
  EXPECT_EQ(quoteUtf8("abcdef", 3), "\"abc\xE2\x80\xA6\"");
  EXPECT_EQ(quoteText("abcdef", 3), "\"abc\xE2\x80\xA6\"");
}

}  // namespace
}  // namespace vek
