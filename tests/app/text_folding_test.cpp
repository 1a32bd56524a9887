#include "app/text_folding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vek::test {
namespace {

TEST(TextFoldingTest, EveryByteFoldsAsTheTableSays) {
  // Every byte that is part of a word and what it stands for there; every other byte is none.
  std::map<int, std::string> expected;
  for (char c = 'A'; c <= 'Z'; ++c) {
    expected[c] = std::string(1, c);
    expected[c + 32] = std::string(1, c);
  }
  for (char c = '0'; c <= '9'; ++c) expected[c] = std::string(1, c);
  const std::pair<const char*, const char*> groups[] = {
      {"\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", "A"},
      {"\xC6\xE6", "AE"},
      {"\xC7\xE7", "C"},
      {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", "E"},
      {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", "I"},
      {"\xD0\xF0", "D"},
      {"\xD1\xF1", "N"},
      {"\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", "O"},
      {"\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", "U"},
      {"\xDD\xFD\x9F\xFF", "Y"},
      {"\xDE\xFE", "TH"},
      {"\xDF", "SS"},
      {"\x8A\x9A", "S"},
      {"\x8E\x9E", "Z"},
      {"\x8C\x9C", "OE"},
      // Letters without a capital or a base letter stay themselves: f with hook, the ordinal
      // indicators, micro.
      {"\x83", "\x83"},
      {"\xAA", "\xAA"},
      {"\xBA", "\xBA"},
      {"\xB5", "\xB5"},
  };
  for (const auto& [bytes, folded] : groups) {
    for (const char* b = bytes; *b != 0; ++b) expected[static_cast<uint8_t>(*b)] = folded;
  }
  for (int c = 0; c < 256; ++c) {
    auto found = expected.find(c);
    EXPECT_EQ(foldedByte(static_cast<uint8_t>(c)), found == expected.end() ? "" : found->second)
        << "byte " << c;
  }
}

TEST(TextFoldingTest, TextsSplitIntoFoldedWords) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"E-Mail Notifier", {"E", "MAIL", "NOTIFIER"}},
      {"!Shield", {"SHIELD"}},
      {"batch,images,resize", {"BATCH", "IMAGES", "RESIZE"}},
      {"Windows 3.1/95", {"WINDOWS", "3", "1", "95"}},
      {"M\xFCller & S\xF6hne", {"MULLER", "SOHNE"}},
      {"Stra\xDF"
       "e",
       {"STRASSE"}},
      {"\x8Cuvre \xC6on \xDEor", {"OEUVRE", "AEON", "THOR"}},
      {"\xB5Torrent", {"\xB5TORRENT"}},
      {"3\xBD \xD7 4\xB2", {"3", "4"}},  // a fraction, a times sign and a superscript end words
      // An apostrophe between two letters or digits joins them; anywhere else it ends a word.
      {"O'Brien", {"OBRIEN"}},
      {"O\x92"
       "Brien",
       {"OBRIEN"}},
      {"rock'n'roll", {"ROCKNROLL"}},
      {"l'\xE9t\xE9", {"LETE"}},
      {"'quoted'", {"QUOTED"}},
      {"o''b", {"O", "B"}},
      {"o'", {"O"}},
      {"o' b", {"O", "B"}},
      {"\x91"
       "single\x91",
       {"SINGLE"}},  // the opening quote is no apostrophe
      {"", {}},
      {" \t\r\n", {}},
      {"-- (!) --", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(windows1252Folding().foldedWords(c.text), c.words);
  }
}

// The bytes of a word that fold to a start of its folded form: what an item shows emphasised.
TEST(TextFoldingTest, AFoldedStartMapsBackToTheBytesThatMakeIt) {
  struct Case {
    const char* text;
    uint32_t foldedLength;
    std::string bytes;
  };
  const Case cases[] = {
      {"K\xF6ln", 2, "K\xF6"},
      {"Stra\xDF"
       "e",
       4, "Stra"},
      {"Stra\xDF"
       "e",
       5, "Stra\xDF"},  // half of SS takes the whole letter
      {"Stra\xDF"
       "e",
       6, "Stra\xDF"},
      {"O'Brien", 1, "O"},
      {"O'Brien", 2, "O'B"},
      {"\x8Cuvre", 1, "\x8C"},
      {"Notifier", 20, "Notifier"},
      {"Notifier", 0, ""},
  };
  const TextFolding& folding = windows1252Folding();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.foldedLength));
    std::string folded;
    std::vector<TextFolding::Word> words;
    folding.split(c.text, folded, words);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].begin, 0u);
    EXPECT_EQ(words[0].end, std::string(c.text).size());
    EXPECT_EQ(std::string(c.text).substr(0, folding.sourceLength(c.text, words[0], c.foldedLength)),
              c.bytes);
  }
  // Words in the middle of a text keep their places.
  std::string folded;
  std::vector<TextFolding::Word> words;
  folding.split("(E-Mail)", folded, words);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(folded.substr(0, 5), "EMAIL");
  EXPECT_EQ(words[1].begin, 3u);
  EXPECT_EQ(words[1].end, 7u);
  EXPECT_EQ(words[1].foldedBegin, 1u);
  EXPECT_EQ(words[1].foldedEnd, 5u);
}

}  // namespace
}  // namespace vek::test
