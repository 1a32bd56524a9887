// The rules of narrowing as a plain scan of one row's values, written here from the rules alone
// (with a folding table of its own for Windows-1252, and ICU's whole-text operations for UTF-8),
// for the tests to hold the lists against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"

namespace vek::test {

// The folded words of a text. Windows-1252: case and marks folded, split at every byte that is not
// a letter or digit, an apostrophe between two of them joining them. UTF-8: Unicode's word
// boundaries, each word case-folded and decomposed without its nonspacing marks, invisible
// characters and apostrophes, the letters without a decomposition spelt with their base letters,
// and in a run of a script without spaces a word from each character on (at most eight).
std::vector<std::string> modelWords(std::string_view text, Charset charset = Charset::windows1252);

// Whether a row with these values shows for text (upper-cased, as the window hands it on; every
// row shows for an empty text).
bool modelKeeps(const std::vector<std::string>& values, const std::string& text,
                Charset charset = Charset::windows1252);
// The two halves of it: the prefix rules alone (words that end at white space, one character by
// its class), without folding or words split at punctuation; and the words of the text, each the
// start of some folded word of the values (false for a text without a word).
bool prefixRulesKeep(const std::vector<std::string>& values, const std::string& text,
                     Charset charset = Charset::windows1252);
bool wordRuleKeeps(const std::vector<std::string>& values, const std::string& text,
                   Charset charset = Charset::windows1252);

}  // namespace vek::test
