// Both lists of the window against the rules of narrowing worked out here by a plain scan
// (tests/app/narrowing_model.h), on random directories of accented letters, ligatures,
// punctuation and apostrophes, in Windows-1252 and in UTF-8 (with letters of many scripts, marks
// written apart and invisible characters), and random sequences of typing several words,
// deleting, replacing the text, platform changes and switches of order. On the same runs: every
// item that the prefix rules alone show is among the items, and the words of a text of two or
// more characters decide it alone (the prefix rules never keep a row its words would not), which
// the index relies on.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/text_class.h"
#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "engine/store/store.h"
#include "tests/app/narrowing_model.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t below(uint32_t n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ % n;
  }
  bool chance(uint32_t percent) { return below(100) < percent; }

 private:
  uint32_t state_;
};

// What the random directories of a charset are made of.
struct Script {
  Charset charset;
  // The characters of words, one per entry, and some other ones: letters of both cases, digits,
  // marks, punctuation and apostrophes. White space of every kind comes from kWhiteBytes.
  std::vector<std::string> characters;
  // A character and how a user may type it instead: without its marks, or spelt out, as folding
  // treats it.
  std::vector<std::pair<std::string, std::string>> plain;
  // A character in another case, as a user may type it.
  std::vector<std::pair<std::string, std::string>> otherCase;
};

// Windows-1252: bytes of every class: letters of both cases, digits, accented letters and their
// capitals, bytes that upper-case to another (0xFF to 0x9F, 0x9A to 0x8A), ligatures and letters
// that fold to two (\xC6 \x9C \xDF \xFE), letters that folding keeps (\xB5 \xAA), signs that are
// no letter (\xF7 \xD7 \xBD), apostrophes of both kinds, punctuation.
Script windows1252Script() {
  Script s{Charset::windows1252, {}, {}, {}};
  for (char c : std::string("aAbBsSmMiItTjJoOhHnN0179\xE9\xC9\xE8\xFF\x9F\x9A\x8A\xDF\xF7\xC6\xE6"
                            "\x9C\xFE\xF6\xD8\xB5\xAA\xD7\xBD(!-'\x92'#.,")) {
    s.characters.emplace_back(1, c);
    const char upper = char(upperAnsi(uint8_t(c)));
    if (upper != c) s.otherCase.push_back({std::string(1, c), std::string(1, upper)});
  }
  s.plain = {{"\xE9", "e"},  {"\xC9", "E"},  {"\xE8", "e"},  {"\xFF", "y"},  {"\x9F", "Y"},
             {"\x9A", "s"},  {"\x8A", "S"},  {"\xDF", "ss"}, {"\xC6", "AE"}, {"\xE6", "ae"},
             {"\x9C", "oe"}, {"\xFE", "th"}, {"\xF6", "o"},  {"\xD8", "O"}};
  return s;
}

// UTF-8: Latin letters with marks (precomposed, and a mark written apart), letters without a
// decomposition, Greek with its final sigma, Turkish i, Cyrillic, Hebrew and Arabic with their
// marks, Hangul, Han, kana and Thai (scripts without spaces), digits of two scripts, invisible
// characters (a right-to-left mark, a soft hyphen), punctuation of several bytes, apostrophes.
Script utf8Script() {
  Script s{
      Charset::utf8,
      {"a",  "A",        "s",        "S",        "i",  "o",  "0",  "7",
       "é",  "É",        "\xCC\x81", "č",        "Č",  "ł",  "Ł",  "ø",
       "ß",  "ẞ",        "æ",        "œ",        "þ",  "ð",  "ı",  "İ",
       "σ",  "ς",        "Σ",        "ά",        "ж",  "Ж",  "й",  "ё",
       "ש",  "\xD6\xB8", "ل",        "\xD9\x8E", "한", "글", "李", "健",
       "漢", "字",       "か",       "ナ",       "ー", "ไ",  "ท",  "\xE0\xB8\xB1",
       "٣",  "\u200F",   "\u00AD",   "«",        "»",  "—",  "(",  "-",
       "'",  "’",        "#",        ".",        ","},
      {{"é", "e"},  {"É", "E"},  {"č", "c"},  {"Č", "C"},  {"ł", "l"},  {"Ł", "L"},      {"ø", "o"},
       {"ß", "ss"}, {"ẞ", "SS"}, {"æ", "ae"}, {"œ", "oe"}, {"þ", "th"}, {"ð", "d"},      {"ı", "i"},
       {"İ", "I"},  {"ά", "α"},  {"ς", "σ"},  {"й", "и"},  {"ё", "е"},  {"\xCC\x81", ""}},
      {{"a", "A"},
       {"s", "S"},
       {"i", "I"},
       {"o", "O"},
       {"é", "É"},
       {"č", "Č"},
       {"ł", "Ł"},
       {"ß", "ẞ"},
       {"σ", "Σ"},
       {"ς", "Σ"},
       {"ж", "Ж"},
       {"ά", "Ά"}}};
  return s;
}

const std::string kWhiteBytes = " \t\n\v\f\r";

std::string character(Random& random, const Script& script) {
  return script.characters[random.below(uint32_t(script.characters.size()))];
}

// The characters of a word in the order they were drawn.
using Word = std::vector<std::string>;

std::string joined(const Word& word) {
  std::string text;
  for (const std::string& c : word) text += c;
  return text;
}

// A word as a user may type it: some characters replaced as the pairs say.
Word replaced(Random& random, const Word& word,
              const std::vector<std::pair<std::string, std::string>>& pairs, uint32_t percent) {
  Word out;
  for (const std::string& c : word) {
    auto found =
        std::find_if(pairs.begin(), pairs.end(), [&c](const auto& p) { return p.first == c; });
    out.push_back(found != pairs.end() && random.chance(percent) ? found->second : c);
  }
  return out;
}

// A text as a user may type it: some characters without their marks, or spelt out.
std::string asTyped(Random& random, const Script& script, const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto found = std::find_if(script.plain.begin(), script.plain.end(), [&](const auto& p) {
      return text.compare(i, p.first.size(), p.first) == 0;
    });
    if (found == script.plain.end()) {
      out += text[i++];
      continue;
    }
    out += random.chance(60) ? found->second : found->first;
    i += found->first.size();
  }
  return out;
}

// The bytes of the character that text ends with (one in Windows-1252).
size_t lastCharacter(const std::string& text, Charset charset) {
  size_t n = 1;
  if (charset == Charset::utf8) {
    while (n < text.size() && (uint8_t(text[text.size() - n]) & 0xC0) == 0x80) ++n;
  }
  return std::min(n, text.size());
}

// The first characters of text, at most n of them.
std::string firstCharacters(const std::string& text, size_t n, Charset charset) {
  size_t end = 0;
  for (size_t k = 0; k < n && end < text.size(); ++k) {
    ++end;
    while (charset == Charset::utf8 && end < text.size() && (uint8_t(text[end]) & 0xC0) == 0x80) {
      ++end;
    }
  }
  return text.substr(0, end);
}

std::string randomText(Random& random, const Script& script, const std::vector<Word>& words) {
  std::string text;
  if (random.chance(15)) return text;
  if (random.chance(20)) text += kWhiteBytes[random.below(uint32_t(kWhiteBytes.size()))];
  int count = 1 + int(random.below(4));
  for (int w = 0; w < count; ++w) {
    if (w > 0) {
      text += random.chance(80)
                  ? std::string(" ")
                  : std::string(1 + random.below(2),
                                kWhiteBytes[random.below(uint32_t(kWhiteBytes.size()))]);
    }
    // Mostly words of the directory's small vocabulary, in any case, sometimes with a tail.
    Word word = replaced(random, words[random.below(uint32_t(words.size()))], script.otherCase, 30);
    if (random.chance(25)) word.push_back(character(random, script));
    text += joined(word);
  }
  if (random.chance(10)) text += " ";
  return text;
}

std::vector<Word> vocabulary(Random& random, const Script& script) {
  std::vector<Word> words;
  for (int i = 0; i < 25; ++i) {
    Word word;
    int length = 1 + int(random.below(5));
    for (int k = 0; k < length; ++k) word.push_back(character(random, script));
    words.push_back(word);
  }
  return words;
}

struct RandomDirectory {
  std::vector<AuthorRow> authors;
  std::vector<ProductRow> products;
  std::vector<Word> words;
};

RandomDirectory randomDirectory(uint32_t seed, const Script& script) {
  Random random(seed);
  RandomDirectory d;
  d.words = vocabulary(random, script);
  int authors = 5 + int(random.below(60));
  int products = 5 + int(random.below(120));
  std::vector<std::string> companies = {"", "", "!Best", "0", "zed", "Zed"};
  for (int i = 0; i < 4; ++i) companies.push_back(randomText(random, script, d.words));
  for (int a = 0; a < authors; ++a) {
    AuthorRow row = authorRow(100 + a, randomText(random, script, d.words));
    row.company = companies[random.below(uint32_t(companies.size()))];
    row.city_zip = randomText(random, script, d.words);
    row.country = randomText(random, script, d.words);
    row.website = randomText(random, script, d.words);  // not searched
    d.authors.push_back(row);
  }
  for (int p = 0; p < products; ++p) {
    ProductRow row = productRow(100 + int32_t(random.below(uint32_t(authors))), p,
                                randomText(random, script, d.words));
    row.one_liner = randomText(random, script, d.words);
    row.keywords = randomText(random, script, d.words);
    row.graphic = randomText(random, script, d.words);  // not searched
    // Platform bits, none, and bits past the low 16 that the filter does not see.
    const int32_t machines[] = {0, 1, 2, 3, 8, 32, 63, 0x10000, 0x10004};
    row.machines = machines[random.below(9)];
    d.products.push_back(row);
  }
  return d;
}

class NarrowingDifferential : public WindowTest {
 protected:
  void checkRandomDirectories(const Script& script);
};

TEST_F(NarrowingDifferential, BothListsHoldTheRowsTheRulesGive) {
  checkRandomDirectories(windows1252Script());
}

TEST_F(NarrowingDifferential, BothListsOfAUtf8DirectoryHoldTheRowsTheRulesGive) {
  checkRandomDirectories(utf8Script());
}

void NarrowingDifferential::checkRandomDirectories(const Script& script) {
  const Charset charset = script.charset;
  const std::string datafile = std::string(VEK_BINARY_DIR) + "/narrowing_differential_" +
                               std::string(charsetName(charset)) + ".vek";
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("directory " + std::to_string(seed));
    RandomDirectory d = randomDirectory(seed, script);
    // Odd directories in memory, even ones stored in a datafile and opened as the browser opens
    // one, so that both ways of reading the values are compared.
    if (seed % 2 == 1) {
      open(std::make_unique<MemoryDirectory>(makeAuthors(d.authors), makeProducts(d.products),
                                             charset));
    } else {
      std::filesystem::remove(datafile);
      {
        Storage storage(datafile, true);
        storage.storeView("authors", makeAuthors(d.authors));
        storage.storeView("products", makeProducts(d.products));
        if (charset == Charset::utf8) {
          OwnedRow row;
          row[StringProperty(kCharsetProperty)].setString(charsetName(charset));
          View named;
          named.add(row);
          storage.storeView(std::string(kCharsetView), named);
        }
        storage.commit();
      }
      std::string error;
      std::unique_ptr<Directory> stored = openDatafile(datafile, &error);
      ASSERT_NE(stored, nullptr) << error;
      open(std::move(stored));
    }

    Random random(seed * 7919);
    std::string typed;
    int platform = 0;
    bool byCompany = false;
    for (int step = 0; step < 60; ++step) {
      uint32_t what = random.below(100);
      if (what < 45) {
        std::string next = asTyped(random, script, randomText(random, script, d.words));
        typed += firstCharacters(next, 1 + random.below(3), charset);
      } else if (what < 65) {
        typed.resize(typed.size() - lastCharacter(typed, charset));
      } else if (what < 75) {
        typed = asTyped(random, script, randomText(random, script, d.words));
      } else if (what < 85) {
        platform = int(random.below(7));
        t::chooseComboItem(w(), ids::kPlatformBox, platform);
      } else {
        byCompany = random.chance(50);
        t::click(w(), byCompany ? ids::kByCompany : ids::kByAuthor);
      }
      if (what < 75) Edit(w(), ids::kPrefixBox).setText(typed);
      t::processEvents();

      // What the window hands the lists.
      std::string text = typed;
      w().productList()->index().folding().upperInPlace(text);
      SCOPED_TRACE("step " + std::to_string(step) + " text '" + text + "' platform " +
                   std::to_string(platform) + (byCompany ? " by company" : " by author"));
      uint16_t mask = platform == 0 ? 255 : uint16_t(1u << (platform - 1));
      // What both lists must show, and what the prefix rules alone show.
      std::vector<uint32_t> products, productsByPrefix, authors, authorsByPrefix;
      bool wordsDecide = text.size() > 1 && !modelWords(text, charset).empty();
      auto check = [&](const std::vector<std::string>& values, uint32_t row,
                       std::vector<uint32_t>& kept, std::vector<uint32_t>& byPrefix) {
        if (modelKeeps(values, text, charset)) kept.push_back(row);
        if (!prefixRulesKeep(values, text, charset)) return;
        byPrefix.push_back(row);
        if (wordsDecide) {
          EXPECT_TRUE(wordRuleKeeps(values, text, charset)) << "row " << row << ": " << values[0];
        }
      };
      for (size_t p = 0; p < d.products.size(); ++p) {
        const ProductRow& r = d.products[p];
        auto bits = uint16_t(r.machines);
        if (bits != 0 && (bits & mask) == 0) continue;
        check({r.product, r.one_liner, r.keywords}, uint32_t(p), products, productsByPrefix);
      }
      const View& shown = byCompany ? w().companies() : w().authors();
      for (RowIndex i = 0; i < shown.rowCount(); ++i) {
        const AuthorRow& r = d.authors[size_t(w().authors().indexOf(shown.rowAt(i)))];
        check({r.author, r.company, r.city_zip, r.country}, uint32_t(i), authors, authorsByPrefix);
      }
      ASSERT_EQ(items(ids::kProductListBox), products);
      ASSERT_EQ(items(ids::kAuthorListBox), authors);
      ASSERT_EQ(w().productList()->items(), products);
      ASSERT_EQ(w().authorList()->prefix(), text);
      ASSERT_TRUE(std::includes(products.begin(), products.end(), productsByPrefix.begin(),
                                productsByPrefix.end()));
      ASSERT_TRUE(std::includes(authors.begin(), authors.end(), authorsByPrefix.begin(),
                                authorsByPrefix.end()));
    }
  }
  std::filesystem::remove(datafile);
}

// The one claim the index rests on: upper-casing keeps every byte's class, so a word's first byte
// and its upper-cased form decide a one-character prefix alike.
TEST(NarrowingClasses, UpperCasingKeepsEveryBytesClass) {
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(classCode(upperAnsi(uint8_t(c))), classCode(uint8_t(c))) << c;
  }
}

}  // namespace
}  // namespace vek::test
