#include "tests/app/narrowing_model.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <cstdint>
#include <memory>

#include "engine/core/collation.h"

namespace vek::test {

namespace {

bool white(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Each upper-case byte that folds to something other than itself, and what it folds to.
struct Folding {
  const char* from;
  const char* to;
};
const Folding kFoldings[] = {
    {"\xC0\xC1\xC2\xC3\xC4\xC5", "A"},
    {"\xC7", "C"},
    {"\xC8\xC9\xCA\xCB", "E"},
    {"\xCC\xCD\xCE\xCF", "I"},
    {"\xD1", "N"},
    {"\xD2\xD3\xD4\xD5\xD6\xD8", "O"},
    {"\xD9\xDA\xDB\xDC", "U"},
    {"\xDD\x9F", "Y"},
    {"\x8A", "S"},
    {"\x8E", "Z"},
    {"\xD0", "D"},
    {"\xC6", "AE"},
    {"\x8C", "OE"},
    {"\xDF", "SS"},
    {"\xDE", "TH"},
};

// What a byte stands for in a word, or empty for a byte that ends one.
std::string foldOf(char byte) {
  auto u = static_cast<char>(upperAnsi(static_cast<uint8_t>(byte)));
  if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return std::string(1, u);
  for (const Folding& f : kFoldings) {
    if (std::string_view(f.from).find(u) != std::string_view::npos) return f.to;
  }
  // The letters folding keeps: f with hook, the ordinal indicators, micro.
  if (u == '\x83' || u == '\xAA' || u == '\xBA' || u == '\xB5') return std::string(1, u);
  return {};
}

bool apostrophe(char c) {
  return c == '\'' || c == '\x92';
}

int classOf(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return (c & ~0x20) - 'A' + 1;
  if (c >= '0' && c <= '9') return 27;
  return white(c) ? 0 : 28;
}

// A UTF-8 word folded as a whole.
std::string unicodeFolded(icu::UnicodeString word) {
  word.foldCase(U_FOLD_CASE_DEFAULT);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString decomposed = icu::Normalizer2::getNFDInstance(status)->normalize(word, status);
  static const icu::UnicodeSet dropped(u"[[:Mn:][:Default_Ignorable_Code_Point:]['’]]", status);
  static const std::pair<const char16_t*, const char16_t*> spelt[] = {
      {u"ł", u"l"}, {u"ø", u"o"},  {u"đ", u"d"},  {u"ð", u"d"},  {u"ħ", u"h"},
      {u"ı", u"i"}, {u"æ", u"ae"}, {u"œ", u"oe"}, {u"þ", u"th"},
  };
  icu::UnicodeString out;
  for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
    const UChar32 c = decomposed.char32At(i);
    if (dropped.contains(c)) continue;
    out.append(c);
  }
  for (const auto& [from, to] : spelt) out.findAndReplace(from, to);
  std::string bytes;
  out.toUTF8String(bytes);
  return bytes;
}

bool withoutSpaces(const icu::UnicodeString& segment) {
  for (int32_t i = 0; i < segment.length(); i = segment.moveIndex32(i, 1)) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(segment.char32At(i), &status);
    if (script != USCRIPT_COMMON && script != USCRIPT_INHERITED) {
      return uscript_breaksBetweenLetters(script);
    }
  }
  return false;
}

std::vector<std::string> unicodeWords(std::string_view text) {
  const icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  static const std::unique_ptr<icu::BreakIterator> segments(
      icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  segments->setText(u);
  std::vector<std::string> words;
  int32_t runBegin = -1, runEnd = -1;
  auto endRun = [&] {
    static const icu::UnicodeSet noStart(u"[[:M:][:Default_Ignorable_Code_Point:]]", status);
    for (int32_t i = runBegin; i >= 0 && i < runEnd; i = u.moveIndex32(i, 1)) {
      if (noStart.contains(u.char32At(i))) continue;
      const int32_t end = std::min(runEnd, u.moveIndex32(i, 8));
      words.push_back(unicodeFolded(u.tempSubStringBetween(i, end)));
    }
    runBegin = runEnd = -1;
  };
  for (int32_t begin = segments->first(), end = segments->next(); end != icu::BreakIterator::DONE;
       begin = end, end = segments->next()) {
    if (segments->getRuleStatus() < UBRK_WORD_NONE_LIMIT) {
      endRun();
      continue;
    }
    const icu::UnicodeString segment = u.tempSubStringBetween(begin, end);
    if (withoutSpaces(segment)) {
      if (runEnd != begin) endRun();
      if (runBegin < 0) runBegin = begin;
      runEnd = end;
      continue;
    }
    endRun();
    std::string folded = unicodeFolded(segment);
    if (!folded.empty()) words.push_back(std::move(folded));
  }
  endRun();
  return words;
}

char upperOf(char byte, Charset charset) {
  if (charset == Charset::windows1252) return static_cast<char>(upperAnsi(uint8_t(byte)));
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 0x20) : byte;
}

}  // namespace

std::vector<std::string> modelWords(std::string_view text, Charset charset) {
  if (charset == Charset::utf8) return unicodeWords(text);
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string f = foldOf(text[i]);
    if (!f.empty()) {
      word += f;
      continue;
    }
    bool joins = apostrophe(text[i]) && i > 0 && !foldOf(text[i - 1]).empty() &&
                 i + 1 < text.size() && !foldOf(text[i + 1]).empty();
    if (joins) continue;
    if (!word.empty()) words.push_back(word);
    word.clear();
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool prefixRulesKeep(const std::vector<std::string>& values, const std::string& text,
                     Charset charset) {
  if (text.empty()) return true;
  if (text.size() > 1 && (white(text[0]) || white(text[1]))) return false;
  for (const std::string& value : values) {
    std::string upper = value;
    for (char& c : upper) c = upperOf(c, charset);
    for (size_t at = 0; at < upper.size(); ++at) {
      if (white(upper[at]) || (at > 0 && !white(upper[at - 1]))) continue;
      if (text.size() == 1 ? classOf(upper[at]) == classOf(text[0])
                           : upper.compare(at, text.size(), text) == 0) {
        return true;
      }
    }
  }
  return false;
}

bool modelKeeps(const std::vector<std::string>& values, const std::string& text, Charset charset) {
  return prefixRulesKeep(values, text, charset) || wordRuleKeeps(values, text, charset);
}

bool wordRuleKeeps(const std::vector<std::string>& values, const std::string& text,
                   Charset charset) {
  std::vector<std::string> typed = modelWords(text, charset);
  if (typed.empty()) return false;
  std::vector<std::string> words;
  for (const std::string& value : values) {
    for (std::string& w : modelWords(value, charset)) words.push_back(std::move(w));
  }
  for (const std::string& t : typed) {
    bool begins = false;
    for (const std::string& w : words) begins = begins || w.starts_with(t);
    if (!begins) return false;
  }
  return true;
}

}  // namespace vek::test
