// TextFolding: how the texts of a directory fold and split into words for narrowing, the one seam
// through which the word index, the typed text and the emphasis of list items all see words. One
// implementation per character set; Windows-1252's is a table of 256 entries. What a row matches
// with these words is said in app/word_index.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TextFolding {
 public:
  // One word of a text: its bytes in the text, and its folded form in the caller's buffer.
  struct Word {
    uint32_t begin = 0;  // the word's first byte in the text
    uint32_t end = 0;    // one past its last byte
    uint32_t foldedBegin = 0;
    uint32_t foldedEnd = 0;
  };

  virtual ~TextFolding() = default;

  // The words of text in order: their folded forms back to back from the start of folded, and
  // the words in words (emptied first). folded may hold more bytes after the last word's: it is
  // a buffer kept from call to call.
  virtual void split(std::string_view text, std::string& folded,
                     std::vector<Word>& words) const = 0;
  // How many bytes of the word, from its first, fold to the first foldedLength bytes of its folded
  // form (a byte whose folded form foldedLength ends inside counts whole).
  virtual uint32_t sourceLength(std::string_view text, const Word& word,
                                uint32_t foldedLength) const = 0;

  // The folded forms of the words of text, in order.
  std::vector<std::string> foldedWords(std::string_view text) const;
};

// Windows-1252: the case as upperAnsi maps it, then the letters without their marks (É → E,
// Ø → O, Ÿ → Y) and the ligatures and letters without a base letter spelt out (Æ → AE, Œ → OE,
// ß → SS, Þ → TH). A word is a maximal run of bytes that fold to letters or digits (A-Z, 0-9 and
// the letters folding keeps: ƒ ª µ º); an apostrophe (' or ’) between two of them joins them and
// folds to nothing.
class Windows1252Folding : public TextFolding {
 public:
  void split(std::string_view text, std::string& folded, std::vector<Word>& words) const override;
  uint32_t sourceLength(std::string_view text, const Word& word,
                        uint32_t foldedLength) const override;
};

const TextFolding& windows1252Folding();

// The folded form of one Windows-1252 byte in a word (one or two bytes), or empty for a byte that
// is no part of a word (the apostrophes among them).
std::string_view foldedByte(uint8_t c);
// ' and ’.
inline bool isApostropheByte(uint8_t c) {
  return c == 0x27 || c == 0x92;
}

}  // namespace vek
