// The folding and word boundaries of UTF-8 texts, across scripts: what a typed word must begin, and
// which bytes of an item's name an emphasised start covers.
#include "app/unicode_folding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/text_class.h"
#include "tests/app/folded_starts.h"

namespace vek::test {
namespace {

TEST(UnicodeFoldingTest, TextsSplitIntoFoldedWordsInEveryScript) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"Latin with marks", "Michal Čihař, Łódź, Ærø", {"michal", "cihar", "lodz", "aero"}},
      {"Latin marks written apart", "Jose\xCC\x81 Mu\xCC\x88ller", {"jose", "muller"}},
      {"Latin without marks", "Michal Cihar", {"michal", "cihar"}},
      {"letters without a decomposition",
       "Đorđe Ħal Þór Œuvre ðe",
       {"dorde", "hal", "thor", "oeuvre", "de"}},
      {"German sharp s and its capital",
       "Straße STRASSE Großstadt ẞ",
       {"strasse", "strasse", "grossstadt", "ss"}},
      {"Greek final sigma and accents",
       "ΣΊΣΥΦΟΣ σίσυφος Ὀδυσσεύς",
       {"σισυφοσ", "σισυφοσ", "οδυσσευσ"}},
      {"Turkish dotted and dotless i", "İSTANBUL ıspanak Işık", {"istanbul", "ispanak", "isik"}},
      {"Cyrillic", "Євгеній Мещеряков, ЁЛКА", {"євгеніи", "мещеряков", "елка"}},
      // Every character begins a word, which runs to the end of the run of its script.
      {"Chinese", "陳昌倬", {"陳昌倬", "昌倬", "倬"}},
      {"Chinese beside Latin",
       "ChangZhuo Chen (陳昌倬)",
       {"changzhuo", "chen", "陳昌倬", "昌倬", "倬"}},
      {"Japanese kana and kanji", "かな漢字", {"かな漢字", "な漢字", "漢字", "字"}},
      {"a run is cut to eight characters",
       "一二三四五六七八九",
       {"一二三四五六七八", "二三四五六七八九", "三四五六七八九", "四五六七八九", "五六七八九",
        "六七八九", "七八九", "八九", "九"}},
      {"Thai", "ไทย", {"ไทย", "ทย", "ย"}},
      // Hangul syllables decompose into their letters, so that a syllable typed in part begins
      // the whole one.
      {"Korean, which has spaces",
       "한글 편집기",
       {"\u1112\u1161\u11AB\u1100\u1173\u11AF",
        "\u1111\u1167\u11AB\u110C\u1175\u11B8\u1100\u1175"}},
      {"Arabic with its vowel marks", "مُحَمَّد علي", {"محمد", "علي"}},
      {"Hebrew with its points", "שָׁלוֹם עולם", {"שלום", "עולם"}},
      {"a right-to-left mark", "\u200Fמעבד\u200F תמלילים", {"מעבד", "תמלילים"}},
      {"a soft hyphen inside a word", "Wort\u00ADtrennung", {"worttrennung"}},
      // Words end at punctuation, as Unicode's word boundaries say; an apostrophe inside a word
      // joins it and folds to nothing.
      {"punctuation",
       "E-Mail !Shield batch,images,resize",
       {"e", "mail", "shield", "batch", "images", "resize"}},
      {"apostrophes", "O'Brien l’été 'quoted'", {"obrien", "lete", "quoted"}},
      {"digits", "Windows 3.1/95 1,000", {"windows", "3.1", "95", "1,000"}},
      {"nothing but spaces and signs", " -- (!) € ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(unicodeFolding().foldedWords(c.text), c.words);
  }
}

TEST(UnicodeFoldingTest, WordsKeepTheirBytesAndEmphasisCoversWholeCharacters) {
  const std::vector<FoldedStart> cases = {
      {"Čihař", 1, "Č"},           {"Čihař", 5, "Čihař"},
      {"Straße", 5, "Straß"},  // half of ss takes the whole letter
      {"Jose\xCC\x81", 4, "Jose"}, {"Jose\xCC\x81", 5, "Jose\xCC\x81"},
      {"Мещеряков", 6, "Мещ"},     {"O'Brien", 2, "O'B"},
  };
  expectFoldedStarts(unicodeFolding(), cases);
  const TextFolding& folding = unicodeFolding();
  std::string folded;
  std::vector<TextFolding::Word> words;
  folding.split("(陳昌)", folded, words);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].begin, 1u);
  EXPECT_EQ(words[0].end, 7u);
  EXPECT_EQ(words[1].begin, 4u);
  EXPECT_EQ(words[1].end, 7u);

  const std::string mixed = "a\xC3\xA9\xE6\x9D\x8E\xF0\x9F\x98\x80\xFF";
  std::vector<uint32_t> lengths;
  for (uint32_t at = 0; at < mixed.size(); at += lengths.back()) {
    lengths.push_back(folding.characterLength(mixed, at));
  }
  EXPECT_EQ(lengths, (std::vector<uint32_t>{1, 2, 3, 4, 1}));
}

// A text of ASCII and letters is split without ICU: into the very words ICU's boundaries give, on
// every short text of characters that decide them (and some it leaves to ICU) and on random longer
// ones of all of ASCII and many others.
TEST(UnicodeFoldingTest, TheQuickSplitGivesTheWordsOfIcu) {
  const UnicodeFolding folding;
  auto same = [&](const std::string& text) {
    std::string fast, icu;
    std::vector<TextFolding::Word> fastWords, icuWords;
    folding.split(text, fast, fastWords);
    folding.splitByIcu(text, icu, icuWords);
    if (fastWords.size() != icuWords.size()) return false;
    for (size_t i = 0; i < fastWords.size(); ++i) {
      const TextFolding::Word& a = fastWords[i];
      const TextFolding::Word& b = icuWords[i];
      if (a.begin != b.begin || a.end != b.end ||
          fast.compare(a.foldedBegin, a.foldedEnd - a.foldedBegin, icu, b.foldedBegin,
                       b.foldedEnd - b.foldedBegin) != 0) {
        return false;
      }
    }
    return true;
  };
  const std::vector<std::string> deciding = {"a", "Z", "0",  "_",  "@", ".", "'", ",", ";", ":",
                                             " ", "-", "\t", "\n", "é", "ж", "«", "’", "·", "李"};
  std::vector<std::string> texts = {""};
  for (size_t start = 0, length = 1; length <= 4; ++length) {
    const size_t end = texts.size();
    for (size_t i = start; i < end; ++i) {
      for (const std::string& c : deciding) texts.push_back(texts[i] + c);
    }
    start = end;
  }
  const std::vector<std::string> others = {
      "ß",  "Ł",  "ǅ",      "ª",        "µ",      "α",      "Σ",
      "ς",  "ש",  "ش",      "\xD9\x8E", "٣",      "²",      "€",
      "×",  "—",  "\u00A0", "\u3000",   "\u200F", "\u00AD", "\xCC\x81",
      "か", "ナ", "ー",     "々",       "漢",     "ไ",      "\xE0\xB8\xB1",
      "๑",  "한", "글",     "😀",        "\xFF"};
  uint32_t state = 12345;
  auto random = [&state](uint32_t n) {
    state = state * 1103515245 + 12345;
    return (state >> 16) % n;
  };
  for (int k = 0; k < 20000; ++k) {
    std::string text;
    for (int n = 0; n < 24; ++n) {
      const uint32_t kind = random(10);
      if (kind < 6) {
        text += static_cast<char>(1 + random(127));
      } else if (kind < 9) {
        text += deciding[random(uint32_t(deciding.size()))];
      } else {
        text += others[random(uint32_t(others.size()))];
      }
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) EXPECT_TRUE(same(text)) << text;
}

// The phrase rule's case mapping changes the ASCII letters alone: no byte of a character of
// several changes, and no byte changes class.
TEST(UnicodeFoldingTest, ThePhraseRuleUpperCasesAsciiLettersAlone) {
  const std::array<uint8_t, 256>& upper = unicodeFolding().upperBytes();
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<uint8_t>(c);
    EXPECT_EQ(upper[b], b >= 'a' && b <= 'z' ? b - 0x20 : b) << c;
    EXPECT_EQ(classCode(upper[b]), classCode(b)) << c;
  }
  std::string text = "čihař «x»";
  unicodeFolding().upperInPlace(text);
  EXPECT_EQ(text, "čIHAř «X»");
}

}  // namespace
}  // namespace vek::test
