#include "engine/core/collation.h"

#include <gtest/gtest.h>

#include <string>

namespace vek {
namespace {

TEST(Collation, UpperMapCoversAsciiAndAccentedLetters) {
  struct Case {
    uint8_t in, out;
  } cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'0', '0'},   {'[', '['},   {0xE4, 0xC4},  // ä Ä
      {0xF1, 0xD1},                                                                        // ñ Ñ
      {0xFC, 0xDC},                                                                        // ü Ü
      {0xF7, 0xF7},                                                          // ÷ has no capital
      {0xDF, 0xDF},                                                          // ß stays
      {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}, {0xB5, 0xB5},  // µ stays
  };
  for (const Case& c : cases) EXPECT_EQ(upperAnsi(c.in), c.out) << int(c.in);
}

TEST(Collation, UpperAnsiInPlaceUsesTheMap) {
  std::string text = "smi\xE9th o'brien \xFF\xF7";
  upperAnsiInPlace(text);
  EXPECT_EQ(text, "SMI\xC9TH O'BRIEN \x9F\xF7");
}

TEST(Collation, ComparesMappedUnsignedBytesUpToFirstZero) {
  struct Case {
    std::string a, b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0},
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"", "", 0},
      {"a", "", 1},
      {"M\xFC"
       "nchen",
       "M\xDC"
       "NCHEN",
       0},
      {"\xE9", "z", 1},  // accented capitals sort after ASCII letters
      {std::string("ab\0x", 4), "ab", 0},
      {"[", "a", 1},  // compared after upper-casing: 'a' becomes 'A' (41), below '[' (5B)
  };
  for (const Case& c : cases) {
    int r = compareNoCase(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

// Both comparisons against cutting the texts at their first zero byte and comparing what is
// left, on short random texts over a few bytes (zeros, letters of both cases, accented ones), so
// that every way two texts can end or differ is met.
TEST(Collation, OnePassComparisonAgreesWithCuttingAtZerosFirst) {
  const char alphabet[] = {'\0', 'a', 'A', 'b', 'B', '\xE9', '\xC9', '['};
  auto reference = [](std::string a, std::string b, bool fold) {
    a = a.substr(0, a.find('\0'));
    b = b.substr(0, b.find('\0'));
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      int x = fold ? upperAnsi(uint8_t(a[i])) : uint8_t(a[i]);
      int y = fold ? upperAnsi(uint8_t(b[i])) : uint8_t(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  };
  uint32_t state = 1;
  auto text = [&] {
    std::string s;
    state = state * 1103515245 + 12345;
    size_t n = (state >> 16) % 5;
    for (size_t i = 0; i < n; ++i) {
      state = state * 1103515245 + 12345;
      s += alphabet[(state >> 16) % 8];
    }
    return s;
  };
  auto sign = [](int r) { return (r > 0) - (r < 0); };
  for (int i = 0; i < 20000; ++i) {
    std::string a = text(), b = text();
    ASSERT_EQ(sign(compareNoCase(a, b)), reference(a, b, true)) << i;
    ASSERT_EQ(sign(compareExact(a, b)), reference(a, b, false)) << i;
  }
  // Long texts that agree for a while, differing in case, in one byte or in length, with bytes on
  // both sides of the letters' edges: the comparison takes plain ASCII eight bytes at a time.
  const char edges[] = {'a',    'z',    'A',    'Z',    '`',    '{',    '@', '[', '\x7F',
                        '\x80', '\xE0', '\xFE', '\xF7', '\xFF', '\x9F', ' ', '0', '\0'};
  auto pick = [&](size_t bound) {
    state = state * 1103515245 + 12345;
    return (state >> 16) % bound;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string a;
    for (size_t n = pick(40); n > 0; --n) a += pick(4) == 0 ? edges[pick(sizeof edges)] : 'k';
    std::string b = a;
    for (char& c : b) {
      if (pick(8) == 0 && c >= 'a' && c <= 'z') c = char(c - 32);
    }
    if (!b.empty() && pick(2) == 0) b[pick(b.size())] = edges[pick(sizeof edges)];
    if (pick(4) == 0) b.resize(pick(b.size() + 3), 'k');
    ASSERT_EQ(sign(compareNoCase(a, b)), reference(a, b, true)) << i;
    ASSERT_EQ(sign(compareExact(a, b)), reference(a, b, false)) << i;
  }
}

TEST(Collation, ExactComparisonKeepsCase) {
  EXPECT_LT(compareExact("ABC", "abc"), 0);
  EXPECT_EQ(compareExact("abc", "abc"), 0);
}

}  // namespace
}  // namespace vek
