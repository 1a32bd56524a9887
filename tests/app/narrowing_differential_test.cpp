// Both lists of the window against the narrowing rules worked out here by a plain scan, on random
// directories and random sequences of typing, deleting, replacing the text, platform changes and
// switches of order. The rules, applied to each row's values directly rather than through an
// index: a mask of the classes of every word's first byte and one of every word's second byte per
// row, then for a text of two or more characters the exact test, the text found in a value
// upper-cased at position 0 or after a white-space byte; a single character by its class alone.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/text_class.h"
#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "engine/store/store.h"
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
// that upper-case to another (0xFF to 0x9F, 0x9A to 0x8A), punctuation, and white space of every
// kind.
const std::string kWordBytes = "aAbBsSmMiItTjJoOhHnN0179\xE9\xC9\xFF\x9F\x9A\x8A\xDF\xF7(!-'#.,";
const std::string kWhiteBytes = " \t\n\v\f\r";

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

// The rules, from the values alone.
bool keeps(const std::vector<std::string>& values, const std::string& text) {
  if (text.empty()) return true;
  uint32_t first = 0, second = 0;
  for (const std::string& value : values) {
    int pos = 1;
    for (char byte : value) {
      int k = classCode(uint8_t(byte));
      if (k == 0) {
        pos = 1;
        continue;
      }
      if (pos == 1) first |= 1u << k;
      if (pos == 2) second |= 1u << k;
      ++pos;
    }
  }
  if ((first & (1u << classCode(uint8_t(text[0])))) == 0) return false;
  if (text.size() == 1) return true;
  if ((second & (1u << classCode(uint8_t(text[1])))) == 0) return false;
  for (std::string value : values) {
    upperAnsiInPlace(value);
    for (size_t at = value.find(text); at != std::string::npos; at = value.find(text, at + 1)) {
      if (at == 0 || isWhiteSpaceByte(uint8_t(value[at - 1]))) return true;
    }
  }
  return false;
}

using NarrowingDifferential = WindowTest;

TEST_F(NarrowingDifferential, BothListsHoldTheRowsTheRulesGive) {
  const std::string datafile = std::string(VEK_BINARY_DIR) + "/narrowing_differential.vek";
  for (uint32_t seed = 1; seed <= 16; ++seed) {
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
        std::string next = randomText(random, d.words);
        size_t take = std::min<size_t>(next.size(), 1 + random.below(3));
        typed += next.substr(0, take);
      } else if (what < 65) {
        if (!typed.empty()) typed.pop_back();
      } else if (what < 75) {
        typed = randomText(random, d.words);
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
      std::vector<uint32_t> products;
      for (size_t p = 0; p < d.products.size(); ++p) {
        const ProductRow& r = d.products[p];
        auto bits = uint16_t(r.machines);
        if (bits != 0 && (bits & mask) == 0) continue;
        if (keeps({r.product, r.one_liner, r.keywords}, text)) products.push_back(uint32_t(p));
      }
      std::vector<uint32_t> authors;
      const View& shown = byCompany ? w().companies() : w().authors();
      for (RowIndex i = 0; i < shown.rowCount(); ++i) {
        const AuthorRow& r = d.authors[size_t(w().authors().indexOf(shown.rowAt(i)))];
        if (keeps({r.author, r.company, r.city_zip, r.country}, text))
          authors.push_back(uint32_t(i));
      }
      ASSERT_EQ(items(ids::kProductListBox), products);
      ASSERT_EQ(items(ids::kAuthorListBox), authors);
      ASSERT_EQ(w().productList()->items(), products);
      ASSERT_EQ(w().authorList()->prefix(), text);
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
