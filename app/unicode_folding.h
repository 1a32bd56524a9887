// UnicodeFolding: how the texts of a UTF-8 directory fold and split into words for narrowing,
// through ICU, by the rules Windows1252Folding follows for Windows-1252 (app/text_folding.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_folding.h"
#include "common/charset.h"

namespace vek {

// Folding: full case folding, then the canonical decomposition with its nonspacing marks
// removed, then the letters without a decomposition spelt with their base letters (ł → l,
// ø → o, đ → d, ð → d, ħ → h, ı → i, æ → ae, œ → oe, þ → th; case folding has made ß ss);
// apostrophes (' and ’) and invisible characters (the default ignorable ones, such as a
// right-to-left mark or a soft hyphen) fold to nothing. Each character folds by itself.
// Words: the words of Unicode's word boundaries (UAX #29, ICU's root rules): the segments of
// letters and digits, never those of spaces, punctuation and symbols alone. In scripts written
// without spaces between words (Han, Hiragana, Katakana, Thai, Lao, Khmer, Myanmar and the like,
// those ICU breaks lines between letters of), a word begins at every character of a run of them
// and runs to the run's end, kept to its first kRunWord characters, so that 陳 and 昌 both begin
// a word of "陳昌倬" and "昌倬" one.
// The phrase rule upper-cases the ASCII letters alone, which changes no byte of a character of
// several.
class UnicodeFolding : public TextFolding {
 public:
  static constexpr int kRunWord = 8;

  UnicodeFolding();
  // A text of ASCII, and of Latin, Greek and Cyrillic letters beside it (most texts), takes
  // a way of its own, many times faster than ICU's and with the same words (splitByIcu, which the
  // tests hold it against).
  void split(std::string_view text, std::string& folded, std::vector<Word>& words) const override;
  // The same through ICU's word boundaries, for any text.
  void splitByIcu(std::string_view text, std::string& folded, std::vector<Word>& words) const;
  uint32_t sourceLength(std::string_view text, const Word& word,
                        uint32_t foldedLength) const override;
  // A byte that begins no valid character counts alone.
  uint32_t characterLength(std::string_view text, uint32_t at) const override;
};

const TextFolding& unicodeFolding();

// How the texts of a directory in that character set fold and split into words.
const TextFolding& textFoldingOf(Charset charset);

// The folded form of one character (UTF-8), by the rules above.
std::string_view foldedCharacter(char32_t c);

}  // namespace vek
