// The nearest Windows-1252 forms `vekdb build --fit-charset` gives texts, as a table.
#include "tools/tsv/fit_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tsv/windows1252.h"

namespace vek {
namespace {

TEST(FitCharset, GivesEachCharacterItsNearestForm) {
  struct Case {
    const char* utf8;
    const char* fitted;  // UTF-8 of the Windows-1252 result
    std::vector<char32_t> dropped;
  } cases[] = {
      // Characters of the code page stay as they are.
      {"M\u00FCnchen \u20AC 5 \u2013 \u201Cok\u201D",
       "M\u00FCnchen \u20AC 5 \u2013 \u201Cok\u201D",
       {}},
      // Letters lose the marks the code page lacks, and keep those it has.
      {"\u0141\u00F3d\u017A", "L\u00F3dz", {}},
      {"\u011Fa\u011E \u0131\u0130 \u015F\u0218\u021B", "gaG iI sSt", {}},
      {"\u0151\u0150\u0171\u0170 \u014F", "\u00F6\u00D6\u00FC\u00DC o", {}},  // ő to ö, ŏ to o
      {"\u010D\u0161\u017E\u010C\u0160\u017D \u0159\u016F", "c\u0161\u017EC\u0160\u017D ru", {}},
      {"Vi\u1EC7t \u0111\u1EA5t \u01B0\u1EDB\u1EA3", "Vi\u00EAt d\u00E2t u\u00F3a", {}},
      {"\u0132sselmeer \u1E9E", "IJsselmeer SS", {}},
      // A letter written with a combining mark: one letter where the code page has it.
      {"e\u0301 n\u0303 o\u0308 o\u030B", "\u00E9 \u00F1 \u00F6 \u00F6", {}},
      {"a\u0306\u0301 z\u0323", "\u00E1 z", {}},  // breve and dot below lost, acute kept
      {"\u0301x", "x", {}},                       // a mark with no letter before it
      // Typographic spaces, dashes, quotes and signs become their plain forms.
      {"10\u202F000\u00A0km \u2009\u3000", "10 000\u00A0km   ", {}},
      {"a\u2010b\u2011c\u2212d\u2015", "a-b-c-d\u2014", {}},
      {"\u2032\u2033 it\u02BCs \u201B\u201F", "'\" it\u2019s \u2018\u201C", {}},
      {"\uFB01le \uFB02ow \u2116 5 \u2192 \u2264 \u00BD", "file flow No 5 -> <= \u00BD", {}},
      {"\uFF21\uFF42\uFF13\uFF01", "Ab3!", {}},  // fullwidth forms
      {"5 \u03BCm, x\u00B2\u2074", "5 \u00B5m, x\u00B24", {}},
      // Digits of other scripts keep their values.
      {"\u0661\u0669\u0660 \u096A\u0967 \uFF17 \U0001D7D9", "190 41 7 1", {}},
      // Anything left is dropped.
      {"\u4E2D\u6587 (zh)", " (zh)", {0x4E2D, 0x6587}},
      {"ok\U0001F600\uFE0F!", "ok!", {0x1F600, 0xFE0F}},
      {"a\u200Bb\u200Dc\u200E", "abc", {0x200B, 0x200D, 0x200E}},
      {"\u0417\u043E\u044F", "", {0x0417, 0x043E, 0x044F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const FitResult r = fitToWindows1252(c.utf8);
    EXPECT_EQ(r.text, utf8ToWindows1252(c.fitted));
    EXPECT_EQ(r.dropped, c.dropped);
    EXPECT_EQ(r.changed, std::string(c.utf8) != c.fitted);
  }
}

TEST(FitCharset, RefusesInvalidUtf8AsTheConversionDoes) {
  EXPECT_THROW(fitToWindows1252("ab\xC3("), EncodingError);
  EXPECT_THROW(fitToWindows1252("\xED\xA0\x80"), EncodingError);
}

TEST(FitCharset, TallySumsUpWhatChangedAndWhatWasDropped) {
  FitTally tally;
  EXPECT_EQ(tally.summary(), "0 cells changed; no character dropped");
  tally.add(fitToWindows1252("plain"));
  tally.add(fitToWindows1252("\u0141\u00F3d\u017A"));
  EXPECT_EQ(tally.summary(), "1 cell changed; no character dropped");
  tally.add(fitToWindows1252("\u4E2D\u200D\u4E2D"));
  tally.add(fitToWindows1252("\u4E2D"));
  EXPECT_EQ(tally.changedTexts(), 3u);
  EXPECT_EQ(tally.summary(),
            "3 cells changed; dropped: U+200D ZERO WIDTH JOINER (1), U+4E2D \"\u4E2D\" (3)");

  // The summary lists the first characters in code point order and counts the rest.
  FitTally many;
  std::string text;
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 25; ++cp) appendUtf8(text, cp);
  many.add(fitToWindows1252(text));
  const std::string summary = many.summary();
  EXPECT_NE(summary.find("U+4E13 \"\u4E13\" (1), and 5 more characters"), std::string::npos)
      << summary;
  EXPECT_EQ(summary.find("U+4E14"), std::string::npos) << summary;
}

}  // namespace
}  // namespace vek
