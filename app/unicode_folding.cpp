#include "app/unicode_folding.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace vek {
namespace {

// The folded form of a character, worked out by ICU.
std::string foldByIcu(char32_t c) {
  icu::UnicodeString text(static_cast<UChar32>(c));
  text.foldCase(U_FOLD_CASE_DEFAULT);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFD data");
  const icu::UnicodeString decomposed = nfd->normalize(text, status);
  icu::UnicodeString out;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 x = decomposed.char32At(i);
    i += U16_LENGTH(x);
    if (u_charType(x) == U_NON_SPACING_MARK ||
        u_hasBinaryProperty(x, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
      continue;
    }
    switch (x) {
      case 0x0027:  // '
      case 0x2019:  // ’
        break;
      case 0x0142:  // ł
        out += u'l';
        break;
      case 0x00F8:  // ø
        out += u'o';
        break;
      case 0x0111:  // đ
      case 0x00F0:  // ð
        out += u'd';
        break;
      case 0x0127:  // ħ
        out += u'h';
        break;
      case 0x0131:  // ı
        out += u'i';
        break;
      case 0x00E6:  // æ
        out += u"ae";
        break;
      case 0x0153:  // œ
        out += u"oe";
        break;
      case 0x00FE:  // þ
        out += u"th";
        break;
      default:
        out += x;
    }
  }
  std::string bytes;
  out.toUTF8String(bytes);
  return bytes;
}

// The classes of characters in Unicode's word boundaries that the quick way of split knows, as
// ICU's root rules have them: the letters of the Latin, Greek, Cyrillic and Arabic alphabets ("@"
// among them), the letters and marks of scripts written without spaces (whose runs the quick way
// takes whole), Hangul syllables, ASCII
// digits, the underscore that joins words, the signs that join letters with letters or digits
// with digits (full stop, apostrophe), those that join digits alone (comma, semicolon), and the
// punctuation, symbols, spaces and controls that end a word. Any other character (a mark, an
// invisible one, a letter of another script, a digit of another script, a sign of its own in the
// rules) is unknown: its text goes to ICU.
enum class Boundary : uint8_t {
  unknown,
  other,
  letter,
  digit,
  underscore,
  midLetterOrDigit,
  midDigit,
  run,     // a letter or mark of a script written without spaces
  hangul,  // a Hangul syllable, which joins other syllables alone
};

Boundary boundaryOf(char32_t c) {
  if (c < 0x80) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@') return Boundary::letter;
    if (c >= '0' && c <= '9') return Boundary::digit;
    if (c == '_') return Boundary::underscore;
    if (c == '.' || c == '\'') return Boundary::midLetterOrDigit;
    if (c == ',' || c == ';') return Boundary::midDigit;
    return Boundary::other;
  }
  const auto u = static_cast<UChar32>(c);
  const int rule = u_getIntPropertyValue(u, UCHAR_WORD_BREAK);
  const uint32_t category = U_GET_GC_MASK(u);
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(u, &status);
  if (u_hasBinaryProperty(u, UCHAR_EXTENDED_PICTOGRAPHIC)) return Boundary::unknown;
  if (script != USCRIPT_COMMON && script != USCRIPT_INHERITED &&
      uscript_breaksBetweenLetters(script) &&
      (category & (U_GC_LO_MASK | U_GC_MN_MASK | U_GC_MC_MASK)) != 0) {
    return Boundary::run;
  }
  if (c >= 0xAC00 && c <= 0xD7A3) return Boundary::hangul;
  const bool alphabet = script == USCRIPT_LATIN || script == USCRIPT_GREEK ||
                        script == USCRIPT_CYRILLIC || script == USCRIPT_ARABIC;
  if (rule == U_WB_ALETTER && (category & U_GC_L_MASK) != 0) {
    return alphabet ? Boundary::letter : Boundary::unknown;
  }
  // Signs of scripts that ICU segments with a dictionary are its own.
  const bool common = alphabet || script == USCRIPT_COMMON;
  const bool dictionary = u_getIntPropertyValue(u, UCHAR_LINE_BREAK) == U_LB_COMPLEX_CONTEXT;
  const bool ends = rule == U_WB_OTHER || rule == U_WB_NEWLINE || rule == U_WB_WSEGSPACE;
  if (ends && common && !dictionary &&
      (category & (U_GC_P_MASK | U_GC_S_MASK | U_GC_Z_MASK | U_GC_CC_MASK)) != 0) {
    return Boundary::other;
  }
  return Boundary::unknown;
}

// What the quick ways need of a character of the Basic Multilingual Plane: its folded form and
// its class in the word boundaries, worked out by ICU a page of 256 characters at a time when a
// text first holds one of the page, so that the pages a directory never uses cost nothing. A
// character beyond the plane is rare: ICU folds it each time, and it is unknown to the quick way.
class CharacterTable {
 public:
  struct Page {
    std::array<Boundary, 256> boundaries;
    std::array<uint16_t, 257> folded;  // where each character's folded form begins in bytes
    std::string bytes;
  };

  const Page& page(char32_t c) {
    const size_t at = c >> 8;
    if (const Page* page = pages_[at].load(std::memory_order_acquire)) return *page;
    std::lock_guard<std::mutex> lock(mutex_);
    if (owned_[at] == nullptr) {
      auto page = std::make_unique<Page>();
      for (char32_t k = 0; k < 256; ++k) {
        const char32_t cp = (c & ~char32_t{0xFF}) | k;
        page->folded[k] = static_cast<uint16_t>(page->bytes.size());
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        page->boundaries[k] = surrogate ? Boundary::unknown : boundaryOf(cp);
        if (!surrogate) page->bytes += foldByIcu(cp);
      }
      page->folded[256] = static_cast<uint16_t>(page->bytes.size());
      owned_[at] = std::move(page);
      pages_[at].store(owned_[at].get(), std::memory_order_release);
    }
    return *owned_[at];
  }

 private:
  std::array<std::atomic<const Page*>, 256> pages_{};
  std::array<std::unique_ptr<Page>, 256> owned_;
  std::mutex mutex_;
};

CharacterTable& characterTable() {
  static CharacterTable table;
  return table;
}

// One word break iterator per thread (ICU's are not for sharing), over text read in place.
struct Breaker {
  Breaker() {
    UErrorCode status = U_ZERO_ERROR;
    words.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no word boundaries");
  }
  ~Breaker() { utext_close(text); }
  std::unique_ptr<icu::BreakIterator> words;
  UText* text = nullptr;
};

Breaker& breaker() {
  thread_local Breaker b;
  return b;
}

constexpr std::array<uint8_t, 256> makeUpperAscii() {
  std::array<uint8_t, 256> map{};
  for (int c = 0; c < 256; ++c) map[c] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
  return map;
}
constexpr std::array<uint8_t, 256> kUpperAscii = makeUpperAscii();

// The character at byte at, moving at past it; a byte that begins no valid character stands for
// U+FFFD.
char32_t next(std::string_view text, uint32_t& at) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), at, static_cast<uint32_t>(text.size()), c);
  return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

// Whether a word of letters begins with a character of a script written without spaces.
bool inRunScript(std::string_view text, uint32_t begin, uint32_t end) {
  for (uint32_t at = begin; at < end;) {
    const char32_t c = next(text, at);
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
    return uscript_breaksBetweenLetters(script);
  }
  return false;
}

// Where a word of a run may begin: a character that is not a mark or invisible.
bool beginsACharacter(char32_t c) {
  return !(U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) &&
         !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

}  // namespace

UnicodeFolding::UnicodeFolding() : TextFolding(kUpperAscii) {}

std::string_view foldedCharacter(char32_t c) {
  if (c < 0x10000) {
    const CharacterTable::Page& page = characterTable().page(c);
    const size_t k = c & 0xFF;
    return std::string_view(page.bytes).substr(page.folded[k], page.folded[k + 1] - page.folded[k]);
  }
  thread_local std::string folded;
  folded = foldByIcu(c);
  return folded;
}

namespace {

constexpr bool inWord(Boundary c) {
  return c == Boundary::letter || c == Boundary::digit || c == Boundary::underscore;
}

// Whether a sign joins the characters on both sides of it into one word: the letters, or the
// digits.
bool joins(Boundary sign, Boundary before, Boundary after) {
  if (sign == Boundary::midLetterOrDigit && before == Boundary::letter) {
    return after == Boundary::letter;
  }
  return (sign == Boundary::midLetterOrDigit || sign == Boundary::midDigit) &&
         before == Boundary::digit && after == Boundary::digit;
}

constexpr std::array<Boundary, 128> makeAsciiBoundaries() {
  std::array<Boundary, 128> classes{};
  for (char32_t c = 0; c < 128; ++c) {
    classes[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@' ? Boundary::letter
                 : c >= '0' && c <= '9'                                       ? Boundary::digit
                 : c == '_'                                                   ? Boundary::underscore
                 : c == '.' || c == '\'' ? Boundary::midLetterOrDigit
                 : c == ',' || c == ';'  ? Boundary::midDigit
                                         : Boundary::other;
  }
  return classes;
}
constexpr std::array<Boundary, 128> kAsciiBoundaries = makeAsciiBoundaries();

}  // namespace

namespace {

// Each byte as the quick way for ASCII reads it: its folded form, and what it is in a word.
struct AsciiByte {
  char folded;
  uint8_t is;
};
constexpr uint8_t kInWord = 1, kLetter = 2, kDigit = 4, kJoinsLettersOrDigits = 8,
                  kJoinsDigits = 16, kBeyondAscii = 32;

constexpr std::array<AsciiByte, 256> makeAsciiBytes() {
  std::array<AsciiByte, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x80) {
      bytes[c] = {0, kBeyondAscii};
      continue;
    }
    const Boundary b = kAsciiBoundaries[c];
    const char folded = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    const uint8_t is =
        (inWord(b) ? kInWord : 0) | (b == Boundary::letter ? kLetter : 0) |
        (b == Boundary::digit ? kDigit : 0) |
        (b == Boundary::midLetterOrDigit ? kJoinsLettersOrDigits : 0) |
        (b == Boundary::midLetterOrDigit || b == Boundary::midDigit ? kJoinsDigits : 0);
    bytes[c] = {folded, is};
  }
  return bytes;
}
constexpr std::array<AsciiByte, 256> kAsciiBytes = makeAsciiBytes();

// The quick way for a text of ASCII alone, the most common by far: a byte at a time, as
// Windows1252Folding goes. False, with nothing kept, at the first byte beyond ASCII.
bool splitAscii(std::string_view text, std::string& folded, std::vector<TextFolding::Word>& words) {
  const auto* b = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<uint32_t>(text.size());
  folded.resize(size_t{n} + 16);
  char* out = folded.data();
  uint32_t used = 0;
  for (uint32_t i = 0; i < n;) {
    const AsciiByte first = kAsciiBytes[b[i]];
    if ((first.is & kInWord) == 0) {
      if (first.is & kBeyondAscii) return false;
      ++i;
      continue;
    }
    TextFolding::Word w;
    w.begin = i++;
    w.foldedBegin = used;
    out[used++] = first.folded;
    uint8_t last = first.is;
    while (i < n) {
      const AsciiByte c = kAsciiBytes[b[i]];
      if (c.is & kInWord) {
        out[used++] = c.folded;
        last = c.is;
        ++i;
        continue;
      }
      if (c.is & kBeyondAscii) return false;
      if (i + 1 == n) break;
      // A sign joins the letters, or the digits, on both sides of it.
      const AsciiByte after = kAsciiBytes[b[i + 1]];
      const bool joins = ((c.is & kJoinsLettersOrDigits) && (last & after.is & kLetter)) ||
                         ((c.is & kJoinsDigits) && (last & after.is & kDigit));
      if (!joins) break;
      if (b[i] != '\'') out[used++] = c.folded;
      out[used++] = after.folded;
      last = after.is;
      i += 2;
    }
    // An underscore alone is no word.
    if (i == w.begin + 1 && b[w.begin] == '_') {
      used = w.foldedBegin;
      continue;
    }
    w.end = i;
    w.foldedEnd = used;
    words.push_back(w);
  }
  folded.resize(used);
  return true;
}

}  // namespace

void UnicodeFolding::split(std::string_view text, std::string& folded,
                           std::vector<Word>& words) const {
  words.clear();
  if (splitAscii(text, folded, words)) return;
  words.clear();
  CharacterTable& table = characterTable();
  const auto n = static_cast<uint32_t>(text.size());
  // The folded forms go straight into folded, grown as a character of several bytes needs.
  folded.resize(size_t{n} + 16);
  uint32_t used = 0;
  // One character: its class, the byte after it, and (beyond ASCII) its folded form. Every
  // character is asked for on the way; one the quick way does not know sends the text to ICU.
  struct Character {
    Boundary boundary;
    uint32_t end;
    std::string_view folded;  // empty for ASCII
  };
  bool unknown = false;
  auto at = [&](uint32_t i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) return Character{kAsciiBoundaries[b], i + 1, {}};
    uint32_t end = i;
    const char32_t c = next(text, end);
    if (c >= 0x10000 || c == 0xFFFD) {
      unknown = true;
      return Character{Boundary::unknown, end, {}};
    }
    const CharacterTable::Page& page = table.page(c);
    const size_t k = c & 0xFF;
    unknown = unknown || page.boundaries[k] == Boundary::unknown;
    return Character{
        page.boundaries[k], end,
        std::string_view(page.bytes).substr(page.folded[k], page.folded[k + 1] - page.folded[k])};
  };
  auto fold = [&](uint32_t i, const Character& c) {
    if (c.end == i + 1) {
      const auto b = static_cast<uint8_t>(text[i]);
      if (b != '\'') folded[used++] = static_cast<char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
      return;
    }
    if (folded.size() < used + c.folded.size() + size_t{n - i}) {
      folded.resize(folded.size() * 2 + c.folded.size());
    }
    std::memcpy(folded.data() + used, c.folded.data(), c.folded.size());
    used += static_cast<uint32_t>(c.folded.size());
  };
  // A word of the run of a script without spaces, from byte begin to the end of the run or its
  // kRunWord-th character.
  auto runWord = [&](uint32_t begin, uint32_t runEnd) {
    Word w;
    w.begin = begin;
    w.foldedBegin = used;
    uint32_t end = begin;
    for (int count = 0; count < kRunWord && end < runEnd; ++count) {
      const Character c = at(end);
      fold(end, c);
      end = c.end;
    }
    w.end = end;
    w.foldedEnd = used;
    if (w.foldedEnd > w.foldedBegin) words.push_back(w);
  };
  // Whether a class ends a run, or a Hangul word, as ICU's rules do without looking further: the
  // quick way leaves every other neighbour to ICU.
  auto endsApart = [](Boundary b) {
    return b == Boundary::other || b == Boundary::run || b == Boundary::hangul;
  };
  Boundary previous = Boundary::other;
  for (uint32_t i = 0; i < n && !unknown;) {
    const Character first = at(i);
    if (first.boundary == Boundary::run || first.boundary == Boundary::hangul) {
      const Boundary kind = first.boundary;
      // A mark that begins a run belongs to the character before it.
      uint32_t after = i;
      if (!endsApart(previous) || !beginsACharacter(next(text, after))) unknown = true;
      const uint32_t begin = i;
      i = first.end;
      while (i < n) {
        const Character c = at(i);
        if (c.boundary != kind) {
          if (!endsApart(c.boundary)) unknown = true;
          break;
        }
        i = c.end;
      }
      if (unknown) break;
      if (kind == Boundary::hangul) {
        Word w;
        w.begin = begin;
        w.end = i;
        w.foldedBegin = used;
        for (uint32_t k = begin; k < i;) {
          const Character c = at(k);
          fold(k, c);
          k = c.end;
        }
        w.foldedEnd = used;
        words.push_back(w);
      } else {
        for (uint32_t k = begin; k < i;) {
          const uint32_t start = k;
          uint32_t after = k;
          const char32_t c = next(text, after);
          k = after;
          if (beginsACharacter(c)) runWord(start, i);
        }
      }
      previous = kind;
      continue;
    }
    previous = first.boundary;
    if (!inWord(first.boundary)) {
      i = first.end;
      continue;
    }
    Word w;
    w.begin = i;
    w.foldedBegin = used;
    fold(i, first);
    Boundary last = first.boundary;
    i = first.end;
    while (i < n) {
      const Character c = at(i);
      if (inWord(c.boundary)) {
        fold(i, c);
        last = c.boundary;
        i = c.end;
        continue;
      }
      const Character after = c.end < n ? at(c.end) : Character{Boundary::other, n, {}};
      if (unknown || !joins(c.boundary, last, after.boundary)) break;
      fold(i, c);
      fold(c.end, after);
      last = after.boundary;
      i = after.end;
    }
    if (i < n) {
      const Character stop = at(i);
      if (stop.boundary == Boundary::run || stop.boundary == Boundary::hangul) unknown = true;
    }
    previous = Boundary::letter;
    // An underscore alone is no word.
    if (first.boundary == Boundary::underscore && i == w.begin + 1) {
      used = w.foldedBegin;
      continue;
    }
    w.end = i;
    w.foldedEnd = used;
    words.push_back(w);
  }
  if (unknown) {
    splitByIcu(text, folded, words);
    return;
  }
  folded.resize(used);
}

void UnicodeFolding::splitByIcu(std::string_view text, std::string& folded,
                                std::vector<Word>& words) const {
  words.clear();
  folded.clear();
  auto add = [&](uint32_t begin, uint32_t end) {
    Word w;
    w.begin = begin;
    w.end = end;
    w.foldedBegin = static_cast<uint32_t>(folded.size());
    for (uint32_t at = begin; at < end;) folded += foldedCharacter(next(text, at));
    w.foldedEnd = static_cast<uint32_t>(folded.size());
    if (w.foldedEnd > w.foldedBegin) words.push_back(w);
  };
  // A run of words of scripts without spaces: a word from each of its characters on.
  uint32_t runBegin = 0, runEnd = 0;
  auto endRun = [&] {
    for (uint32_t at = runBegin; at < runEnd;) {
      const uint32_t begin = at;
      const char32_t c = next(text, at);
      if (!beginsACharacter(c)) continue;
      uint32_t end = begin;
      for (int n = 0; n < kRunWord && end < runEnd; ++n) next(text, end);
      add(begin, end);
    }
    runBegin = runEnd = 0;
  };
  Breaker& b = breaker();
  UErrorCode status = U_ZERO_ERROR;
  b.text = utext_openUTF8(b.text, text.data(), static_cast<int64_t>(text.size()), &status);
  b.words->setText(b.text, status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU cannot read a text");
  for (int32_t begin = b.words->first(), end = b.words->next(); end != icu::BreakIterator::DONE;
       begin = end, end = b.words->next()) {
    const auto s = static_cast<uint32_t>(begin), e = static_cast<uint32_t>(end);
    if (b.words->getRuleStatus() < UBRK_WORD_NONE_LIMIT) {
      endRun();
    } else if (inRunScript(text, s, e)) {
      if (runEnd != s) endRun();
      if (runBegin == runEnd) runBegin = s;
      runEnd = e;
    } else {
      endRun();
      add(s, e);
    }
  }
  endRun();
}

uint32_t UnicodeFolding::sourceLength(std::string_view text, const Word& word,
                                      uint32_t foldedLength) const {
  uint32_t at = word.begin;
  for (uint32_t reached = 0; at < word.end && reached < foldedLength;) {
    reached += static_cast<uint32_t>(foldedCharacter(next(text, at)).size());
  }
  return at - word.begin;
}

uint32_t UnicodeFolding::characterLength(std::string_view text, uint32_t at) const {
  const uint32_t start = at;
  next(text, at);
  return at - start;
}

const TextFolding& unicodeFolding() {
  static const UnicodeFolding folding;
  return folding;
}

const TextFolding& textFoldingOf(Charset charset) {
  return charset == Charset::utf8 ? unicodeFolding() : windows1252Folding();
}

}  // namespace vek
