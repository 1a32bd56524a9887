#include "app/word_index.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/store/store.h"
#include "tests/app/narrowing_model.h"

namespace vek::test {
namespace {

// A stored table of texts built from a few syllables, so that words repeat across rows and
// parts, some rows hold a word twice, and some are empty.
View storedTexts(Storage& storage, int rows) {
  StringProperty a("a"), b("b");
  const char* const syllables[] = {"ka", "Lo", "mi", "\xE9t", "zu", "KA", "(r", "'9"};
  View texts;
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245 + 12345;
    return state >> 16;
  };
  for (int r = 0; r < rows; ++r) {
    std::string first, second;
    for (uint32_t w = next() % 4; w > 0; --w) {
      std::string word;
      for (uint32_t s = 1 + next() % 3; s > 0; --s) word += syllables[next() % 8];
      first += word + (next() % 5 == 0 ? "\t" : " ");
      if (next() % 3 == 0) second += word + " ";
    }
    OwnedRow row;
    row[a].setString(first);
    row[b].setString(second);
    texts.rowSet()->insertRows(texts.rowCount(), row, 1);
  }
  return storage.storeView("texts", texts);
}

// Read in one part or in several, the index is the same: the same words, each with the same
// rows, and the same rows for every text.
TEST(WordIndexTest, PartsReadOnThreadsMakeTheSameIndex) {
  Storage storage;
  View texts = storedTexts(storage, 3001);
  View search = View::structureOf(StringProperty("a"), StringProperty("b"));
  WordIndex whole(texts, search, 1);
  ASSERT_GT(whole.wordCount(), 50u);
  for (unsigned parts : {2u, 5u, 8u}) {
    SCOPED_TRACE(parts);
    WordIndex split(texts, search, parts);
    ASSERT_EQ(split.wordCount(), whole.wordCount());
    ASSERT_EQ(split.occurrenceCount(), whole.occurrenceCount());
    std::vector<uint32_t> expected, rows;
    for (size_t w = 0; w < whole.wordCount(); ++w) {
      ASSERT_EQ(split.word(w), whole.word(w));
      ASSERT_EQ(split.rowsOfWord(w), whole.rowsOfWord(w));
      std::string word(whole.word(w));
      for (std::string text : {word, word.substr(0, 1), word.substr(0, 2), word + " KA"}) {
        whole.rowsMatching(text, expected);
        split.rowsMatching(text, rows);
        ASSERT_EQ(rows, expected) << text;
      }
    }
  }
}

// Long keys that share their first eight bytes, spread over the parts so that the merge breaks
// ties by their tails, with punctuation, accents and apostrophes around them: every text selects
// the rows a plain scan of the rules finds, read in one part or in several.
TEST(WordIndexTest, EveryTextSelectsTheRowsTheRulesGive) {
  StringProperty a("a"), b("b");
  const char* const pieces[] = {
      "internationalization", "Internationale",  "INTERNAT", "internal", "internals,",
      "Int\xE9rieur",         "(international)", "--",       "-- ",      "o'internat",
      "\xC6sthetic",          "\xE6on",          "7zip",     "!!!",      "\t"};
  View rows;
  uint32_t state = 99;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245 + 12345;
    return (state >> 16) % n;
  };
  for (int r = 0; r < 20000; ++r) {
    std::string first, second;
    for (uint32_t w = next(4); w > 0; --w) first += std::string(pieces[next(15)]) + " ";
    if (next(3) == 0) second = pieces[next(15)];
    OwnedRow row;
    row[a].setString(first);
    row[b].setString(second);
    rows.rowSet()->insertRows(rows.rowCount(), row, 1);
  }
  Storage storage;
  View stored = storage.storeView("rows", rows);
  View search = View::structureOf(a, b);
  WordIndex whole(stored, search, 1);
  WordIndex split(stored, search, 4);
  for (std::string text : {"INTERNATIONALI",
                           "INTERNATIONALE",
                           "INTERNAT",
                           "INTERNATI",
                           "INTERNA",
                           "INTERNALS",
                           "INTERIEUR",
                           "INT\xC9R",
                           "INTERNAT INTERNATIONALE",
                           "OINTERNAT",
                           "O'I",
                           "AESTHETIC",
                           "\xC6S",
                           "AEON",
                           "-- -",
                           "--",
                           "-",
                           "!!",
                           "(INTERNATIONAL)",
                           "7",
                           "7ZIP INTERNALS",
                           "I",
                           "A",
                           "ZZZ"}) {
    SCOPED_TRACE(text);
    std::vector<uint32_t> expected, found;
    for (RowIndex r = 0; r < stored.rowCount(); ++r) {
      if (modelKeeps({stored[r][a].asString(), stored[r][b].asString()}, text)) {
        expected.push_back(uint32_t(r));
      }
    }
    whole.rowsMatching(text, found);
    EXPECT_EQ(found, expected);
    split.rowsMatching(text, found);
    EXPECT_EQ(found, expected);
  }
}

// Folding that fails on one value, as a read of a damaged column would.
class FailingFolding : public Windows1252Folding {
 public:
  void split(std::string_view text, std::string& folded, std::vector<Word>& words) const override {
    if (text == "fails") throw std::runtime_error("cannot fold");
    Windows1252Folding::split(text, folded, words);
  }
};

TEST(WordIndexTest, APartReadOnThreadsThatFailsPassesItsFailureThroughWait) {
  StringProperty a("a");
  View rows;
  for (int r = 0; r < 1000; ++r) {
    OwnedRow row;
    row[a].setString(r == 900 ? "fails" : "works");
    rows.rowSet()->insertRows(rows.rowCount(), row, 1);
  }
  Storage storage;
  View stored = storage.storeView("rows", rows);
  FailingFolding folding;
  WordIndex index(stored, View::structureOf(a), 4, folding);
  EXPECT_THROW(index.wait(), std::runtime_error);
  std::vector<uint32_t> found;
  EXPECT_THROW(index.rowsMatching("WORKS", found), std::runtime_error);
}

}  // namespace
}  // namespace vek::test
