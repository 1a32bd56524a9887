// The rules of narrowing as a plain scan of one row's values, written here from the rules alone
// (with a folding table of its own), for the tests to hold the lists against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vek::test {

// The folded words of a Windows-1252 text: case and marks folded, split at every byte that is not
// a letter or digit, an apostrophe between two of them joining them.
std::vector<std::string> modelWords(std::string_view text);

// Whether a row with these values shows for text (upper-cased, as the window hands it on; every
// row shows for an empty text).
bool modelKeeps(const std::vector<std::string>& values, const std::string& text);
// The two halves of it: the prefix rules alone (words that end at white space, one character by
// its class), without folding or words split at punctuation; and the words of the text, each the
// start of some folded word of the values (false for a text without a word).
bool prefixRulesKeep(const std::vector<std::string>& values, const std::string& text);
bool wordRuleKeeps(const std::vector<std::string>& values, const std::string& text);

}  // namespace vek::test
