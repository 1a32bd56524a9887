#include "app/text_folding.h"

#include <array>
#include <cstring>

#include "engine/core/collation.h"

namespace vek {

namespace {

// A byte's folded form in a word: one or two bytes, length 0 for a byte that is no part of one
// (four bytes in all, so that the table is indexed by a shift).
struct Fold {
  char bytes[2] = {0, 0};
  uint8_t length = 0;
  uint8_t unused = 0;
};
static_assert(sizeof(Fold) == 4);

constexpr Fold fold(char a, char b = 0) {
  Fold f;
  f.bytes[0] = a;
  f.bytes[1] = b;
  f.length = b == 0 ? 1 : 2;
  return f;
}

constexpr std::array<Fold, 256> makeFoldTable() {
  std::array<Fold, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const int u = detail::kUpperAnsi[c];
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) {
      table[c] = fold(char(u));
      continue;
    }
    switch (u) {
      case 0x83:  // ƒ
      case 0xAA:  // ª
      case 0xB5:  // µ
      case 0xBA:  // º
        table[c] = fold(char(u));
        break;
      case 0x8A:  // Š
        table[c] = fold('S');
        break;
      case 0x8C:  // Œ
        table[c] = fold('O', 'E');
        break;
      case 0x8E:  // Ž
        table[c] = fold('Z');
        break;
      case 0x9F:  // Ÿ
      case 0xDD:  // Ý
        table[c] = fold('Y');
        break;
      case 0xC6:  // Æ
        table[c] = fold('A', 'E');
        break;
      case 0xC7:  // Ç
        table[c] = fold('C');
        break;
      case 0xD0:  // Ð
        table[c] = fold('D');
        break;
      case 0xD1:  // Ñ
        table[c] = fold('N');
        break;
      case 0xD8:  // Ø
        table[c] = fold('O');
        break;
      case 0xDE:  // Þ
        table[c] = fold('T', 'H');
        break;
      case 0xDF:  // ß, which has no capital
        table[c] = fold('S', 'S');
        break;
      default:
        if (u >= 0xC0 && u <= 0xC5) table[c] = fold('A');
        if (u >= 0xC8 && u <= 0xCB) table[c] = fold('E');
        if (u >= 0xCC && u <= 0xCF) table[c] = fold('I');
        if ((u >= 0xD2 && u <= 0xD6)) table[c] = fold('O');
        if (u >= 0xD9 && u <= 0xDC) table[c] = fold('U');
        break;
    }
  }
  return table;
}

constexpr std::array<Fold, 256> kFold = makeFoldTable();

}  // namespace

std::string_view foldedByte(uint8_t c) {
  return std::string_view(kFold[c].bytes, kFold[c].length);
}

void Windows1252Folding::split(std::string_view text, std::string& folded,
                               std::vector<Word>& words) const {
  words.clear();
  const auto* b = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<uint32_t>(text.size());
  // Each byte folds to at most two; both are written every time and the length says which count.
  // The buffer only grows, so that it is not cleared for every text.
  if (folded.size() < size_t{n} * 2) folded.resize(size_t{n} * 2);
  char* out = folded.data();
  uint32_t used = 0;
  uint32_t i = 0;
  while (i < n) {
    const Fold* f = &kFold[b[i]];
    if (f->length == 0) {
      ++i;
      continue;
    }
    Word word;
    word.begin = i;
    word.foldedBegin = used;
    for (;;) {
      std::memcpy(out + used, f->bytes, 2);
      used += f->length;
      if (++i == n) break;
      f = &kFold[b[i]];
      if (f->length != 0) continue;
      // An apostrophe joins the letters or digits on both sides of it.
      if (!isApostropheByte(b[i]) || i + 1 == n || kFold[b[i + 1]].length == 0) break;
      f = &kFold[b[++i]];
    }
    word.end = i;
    word.foldedEnd = used;
    words.push_back(word);
  }
}

uint32_t Windows1252Folding::sourceLength(std::string_view text, const Word& word,
                                          uint32_t foldedLength) const {
  const auto* b = reinterpret_cast<const uint8_t*>(text.data());
  uint32_t i = word.begin;
  for (uint32_t reached = 0; i < word.end && reached < foldedLength; ++i) {
    reached += kFold[b[i]].length;
  }
  return i - word.begin;
}

const TextFolding& windows1252Folding() {
  static const Windows1252Folding folding;
  return folding;
}

std::vector<std::string> TextFolding::foldedWords(std::string_view text) const {
  std::string folded;
  std::vector<Word> words;
  split(text, folded, words);
  std::vector<std::string> out;
  out.reserve(words.size());
  for (const Word& w : words) {
    out.emplace_back(folded, w.foldedBegin, w.foldedEnd - w.foldedBegin);
  }
  return out;
}

}  // namespace vek
