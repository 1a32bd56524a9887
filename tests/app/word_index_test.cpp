#include "app/word_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/text_class.h"
#include "engine/core/collation.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/store/store.h"

namespace vek::test {
namespace {

// A stored table of texts built from a few syllables, so that words repeat across rows and
// parts, some rows hold a word twice, and some are empty.
View storedTexts(Storage& storage, int rows) {
  StringProperty a("a"), b("b");
  const char* const syllables[] = {"ka", "Lo", "mi", "\xE9t", "zu", "KA", "(r", "9"};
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

// Texts spanning words with enough candidates to be read again in parts, on threads, against the
// values scanned here: the white space between the words must be the text's own.
TEST(WordIndexTest, TextsSpanningWordsAreReadAgainExactly) {
  StringProperty a("a"), b("b");
  const char* const variants[] = {"ka lox", "lox ka", "ka\tlo", "xka lo", "ka  lo", "KA Lo"};
  View rows;
  for (int r = 0; r < 30000; ++r) {
    OwnedRow row;
    row[a].setString(variants[r % 6]);
    row[b].setString(r % 7 == 0 ? "zz ka lo" : "");
    rows.rowSet()->insertRows(rows.rowCount(), row, 1);
  }
  Storage storage;
  View stored = storage.storeView("rows", rows);
  WordIndex index(stored, View::structureOf(a, b));
  for (std::string text : {"KA LO", "KA  LO", "KA\tLO", "LOX KA", "KA LOX", "ZZ KA L"}) {
    SCOPED_TRACE(text);
    std::vector<uint32_t> expected, found;
    for (RowIndex r = 0; r < stored.rowCount(); ++r) {
      for (const StringProperty* p : {&a, &b}) {
        std::string value = stored[r][*p].asString();
        upperAnsiInPlace(value);
        if (containsAtWordStart(value, text)) {
          expected.push_back(uint32_t(r));
          break;
        }
      }
    }
    index.rowsMatching(text, found);
    EXPECT_EQ(found, expected);
  }
}

}  // namespace
}  // namespace vek::test
