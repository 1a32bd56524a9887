#include <gtest/gtest.h>

#include "app/text_class.h"

namespace vek::test {
namespace {

TEST(TextClassTest, ClassCodesFollowTheDefaultLocale) {
  EXPECT_EQ(classCode('A'), 1);
  EXPECT_EQ(classCode('z'), 26);
  EXPECT_EQ(classCode('0'), 27);
  EXPECT_EQ(classCode('9'), 27);
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) EXPECT_EQ(classCode(c), 0) << int(c);
  // Bytes past 127 are not letters in the default locale, whatever the desktop's is.
  for (int c : {0x00, 0x1F, 0x28, 0x40, 0x5B, 0x60, 0x7B, 0x7F, 0xC9, 0xE9, 0xFF}) {
    EXPECT_EQ(classCode(static_cast<uint8_t>(c)), 28) << c;
  }
}

TEST(TextClassTest, WordStartMatchLooksAtEveryOccurrence) {
  EXPECT_TRUE(containsAtWordStart("SMITH", "SMI"));
  EXPECT_FALSE(containsAtWordStart("OSMITH", "SMI"));
  EXPECT_TRUE(containsAtWordStart("OSMITH SMITH", "SMI"));  // not only the first occurrence
  EXPECT_TRUE(containsAtWordStart("A\tSMITH", "SMI"));
  EXPECT_FALSE(containsAtWordStart("(SMITH)", "SMI"));
  EXPECT_FALSE(containsAtWordStart("SM", "SMI"));
}

}  // namespace
}  // namespace vek::test
