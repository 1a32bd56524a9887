// Both lists of the window against the rules of narrowing worked out here by a plain scan
// (tests/app/narrowing_model.h), on random directories of accented letters, ligatures,
// punctuation and apostrophes, and random sequences of typing several words, deleting, replacing
// the text, platform changes and switches of order. On the same runs: every item that the prefix
// rules alone show is among the items, and the words of a text of two or more characters decide
// it alone (the prefix rules never keep a row its words would not), which the index relies on.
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

// Bytes of every class: letters of both cases, digits, accented letters and their capitals, bytes
// that upper-case to another (0xFF to 0x9F, 0x9A to 0x8A), ligatures and letters that fold to two
// (\xC6 \x9C \xDF \xFE), letters that folding keeps (\xB5 \xAA), signs that are no letter
// (\xF7 \xD7 \xBD), apostrophes of both kinds, punctuation, and (below) white space of every kind.
const std::string kWordBytes =
    "aAbBsSmMiItTjJoOhHnN0179\xE9\xC9\xE8\xFF\x9F\x9A\x8A\xDF\xF7\xC6\xE6\x9C\xFE\xF6\xD8"
    "\xB5\xAA\xD7\xBD(!-'\x92'#.,";
const std::string kWhiteBytes = " \t\n\v\f\r";

// A word as a user may type it: each accented letter or ligature sometimes without its marks or
// spelt out, as folding treats it.
std::string asTyped(Random& random, const std::string& word) {
  const std::pair<char, const char*> plain[] = {
      {'\xE9', "e"},  {'\xC9', "E"},  {'\xE8', "e"},  {'\xFF', "y"},  {'\x9F', "Y"},
      {'\x9A', "s"},  {'\x8A', "S"},  {'\xDF', "ss"}, {'\xC6', "AE"}, {'\xE6', "ae"},
      {'\x9C', "oe"}, {'\xFE', "th"}, {'\xF6', "o"},  {'\xD8', "O"}};
  std::string out;
  for (char c : word) {
    auto found = std::find_if(std::begin(plain), std::end(plain),
                              [c](const auto& p) { return p.first == c; });
    if (found != std::end(plain) && random.chance(60)) {
      out += found->second;
    } else {
      out += c;
    }
  }
  return out;
}

std::string randomText(Random& random, const std::vector<std::string>& words) {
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
    std::string word = words[random.below(uint32_t(words.size()))];
    // Mostly words of the directory's small vocabulary, in any case, sometimes with a tail.
    for (char& c : word) {
      if (random.chance(30)) c = char(upperAnsi(uint8_t(c)));
    }
    if (random.chance(25)) word += kWordBytes[random.below(uint32_t(kWordBytes.size()))];
    text += word;
  }
  if (random.chance(10)) text += " ";
  return text;
}

std::vector<std::string> vocabulary(Random& random) {
  std::vector<std::string> words;
  for (int i = 0; i < 25; ++i) {
    std::string word;
    int length = 1 + int(random.below(5));
    for (int k = 0; k < length; ++k) word += kWordBytes[random.below(uint32_t(kWordBytes.size()))];
    words.push_back(word);
  }
  return words;
}

struct RandomDirectory {
  std::vector<AuthorRow> authors;
  std::vector<ProductRow> products;
  std::vector<std::string> words;
};

RandomDirectory randomDirectory(uint32_t seed) {
  Random random(seed);
  RandomDirectory d;
  d.words = vocabulary(random);
  int authors = 5 + int(random.below(60));
  int products = 5 + int(random.below(120));
  std::vector<std::string> companies = {"", "", "!Best", "0", "zed", "Zed"};
  for (int i = 0; i < 4; ++i) companies.push_back(randomText(random, d.words));
  for (int a = 0; a < authors; ++a) {
    AuthorRow row = authorRow(100 + a, randomText(random, d.words));
    row.company = companies[random.below(uint32_t(companies.size()))];
    row.city_zip = randomText(random, d.words);
    row.country = randomText(random, d.words);
    row.website = randomText(random, d.words);  // not searched
    d.authors.push_back(row);
  }
  for (int p = 0; p < products; ++p) {
    ProductRow row =
        productRow(100 + int32_t(random.below(uint32_t(authors))), p, randomText(random, d.words));
    row.one_liner = randomText(random, d.words);
    row.keywords = randomText(random, d.words);
    row.graphic = randomText(random, d.words);  // not searched
    // Platform bits, none, and bits past the low 16 that the filter does not see.
    const int32_t machines[] = {0, 1, 2, 3, 8, 32, 63, 0x10000, 0x10004};
    row.machines = machines[random.below(9)];
    d.products.push_back(row);
  }
  return d;
}

using NarrowingDifferential = WindowTest;

TEST_F(NarrowingDifferential, BothListsHoldTheRowsTheRulesGive) {
  const std::string datafile = std::string(VEK_BINARY_DIR) + "/narrowing_differential.vek";
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("directory " + std::to_string(seed));
    RandomDirectory d = randomDirectory(seed);
    // Odd directories in memory, even ones stored in a datafile and opened as the browser opens
    // one, so that both ways of reading the values are compared.
    if (seed % 2 == 1) {
      open(makeDirectory(d.authors, d.products));
    } else {
      std::filesystem::remove(datafile);
      {
        Storage storage(datafile, true);
        storage.storeView("authors", makeAuthors(d.authors));
        storage.storeView("products", makeProducts(d.products));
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
        std::string next = asTyped(random, randomText(random, d.words));
        size_t take = std::min<size_t>(next.size(), 1 + random.below(3));
        typed += next.substr(0, take);
      } else if (what < 65) {
        if (!typed.empty()) typed.pop_back();
      } else if (what < 75) {
        typed = asTyped(random, randomText(random, d.words));
      } else if (what < 85) {
        platform = int(random.below(7));
        t::chooseComboItem(w(), ids::kPlatformBox, platform);
      } else {
        byCompany = random.chance(50);
        t::click(w(), byCompany ? ids::kByCompany : ids::kByAuthor);
      }
      if (what < 75) Edit(w(), ids::kPrefixBox).setText(typed);
      t::processEvents();

      std::string text = typed;
      upperAnsiInPlace(text);
      SCOPED_TRACE("step " + std::to_string(step) + " text '" + text + "' platform " +
                   std::to_string(platform) + (byCompany ? " by company" : " by author"));
      uint16_t mask = platform == 0 ? 255 : uint16_t(1u << (platform - 1));
      // What both lists must show, and what the prefix rules alone show.
      std::vector<uint32_t> products, productsByPrefix, authors, authorsByPrefix;
      bool wordsDecide = text.size() > 1 && !modelWords(text).empty();
      auto check = [&](const std::vector<std::string>& values, uint32_t row,
                       std::vector<uint32_t>& kept, std::vector<uint32_t>& byPrefix) {
        if (modelKeeps(values, text)) kept.push_back(row);
        if (!prefixRulesKeep(values, text)) return;
        byPrefix.push_back(row);
        if (wordsDecide) {
          EXPECT_TRUE(wordRuleKeeps(values, text)) << "row " << row << ": " << values[0];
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
