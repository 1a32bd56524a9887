#include "app/unicode_folding.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <array>
#include <memory>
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

// The folded forms of the characters of the Basic Multilingual Plane, back to back, worked out
// once; the others are rare, and ICU folds each when it comes.
class FoldTable {
 public:
  FoldTable() : start_(0x10001, 0) {
    for (char32_t c = 0; c < 0x10000; ++c) {
      start_[c] = static_cast<uint32_t>(bytes_.size());
      if (c < 0xD800 || c > 0xDFFF) bytes_ += foldByIcu(c);
    }
    start_[0x10000] = static_cast<uint32_t>(bytes_.size());
  }
  std::string_view of(char32_t c) const {
    return std::string_view(bytes_).substr(start_[c], start_[c + 1] - start_[c]);
  }

 private:
  std::vector<uint32_t> start_;
  std::string bytes_;
};

const FoldTable& foldTable() {
  static const FoldTable table;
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
  if (c < 0x10000) return foldTable().of(c);
  thread_local std::string folded;
  folded = foldByIcu(c);
  return folded;
}

void UnicodeFolding::split(std::string_view text, std::string& folded,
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

}  // namespace vek
