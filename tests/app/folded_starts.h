// Shared by the tests of the foldings: which bytes of a word an emphasised start of its folded form
// covers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/text_folding.h"

namespace vek::test {

// A text of one word, and the bytes that its folded form's first foldedLength bytes come from.
struct FoldedStart {
  const char* text;
  uint32_t foldedLength;
  std::string bytes;
};

inline void expectFoldedStarts(const TextFolding& folding, const std::vector<FoldedStart>& cases) {
  for (const FoldedStart& c : cases) {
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
}

}  // namespace vek::test
