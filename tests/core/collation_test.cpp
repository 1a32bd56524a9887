#include "engine/core/collation.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

TEST(Collation, UpperMapCoversAsciiAndAccentedLetters) {
  struct Case {
    uint8_t in, out;
  } cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'0', '0'}, {'[', '['},
      {0xE4, 0xC4},  // ä Ä
      {0xF1, 0xD1},  // ñ Ñ
      {0xFC, 0xDC},  // ü Ü
      {0xF7, 0xF7},  // ÷ has no capital
      {0xDF, 0xDF},  // ß stays
      {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F},
      {0xB5, 0xB5},  // µ stays
  };
  for (const Case& c : cases) EXPECT_EQ(upperAnsi(c.in), c.out) << int(c.in);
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
      {"M\xFC" "nchen", "M\xDC" "NCHEN", 0},
      {"\xE9", "z", 1},  // accented capitals sort after ASCII letters
      {std::string("ab\0x", 4), "ab", 0},
      {"[", "a", 1},  // compared after upper-casing: 'a' becomes 'A' (41), below '[' (5B)
  };
  for (const Case& c : cases) {
    int r = compareNoCase(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(Collation, ExactComparisonKeepsCase) {
  EXPECT_LT(compareExact("ABC", "abc"), 0);
  EXPECT_EQ(compareExact("abc", "abc"), 0);
}

}  // namespace
}  // namespace vek
