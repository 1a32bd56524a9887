/*
 * Works out by a plain scan which rows a typed text keeps, as a yardstick for the browser's lists.
 * A row's values pass through two independent tests: one compares upper-cased bytes at the starts
 * of white-space words, the other folds both sides into words and matches their beginnings. Either
 * is enough to keep the row. The prefix test expects its text already upper-cased, while the word
 * test folds case itself.
 */
#include "tests/app/narrowing_model.h"

#include <cstdint>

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
  // Upper-casing first lets the table list capitals only: \xE9 becomes \xC9 and folds to "E", \xFF
  // becomes \x9F and folds to "Y".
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

// Letters give 1 to 26 in either case ('b' is 0x62, cleared to 0x42, so 2), the digits share 27,
// and accented letters fall under 28 with punctuation.
int classOf(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return (c & ~0x20) - 'A' + 1;
  if (c >= '0' && c <= '9') return 27;
  return white(c) ? 0 : 28;
}

}  // namespace

std::vector<std::string> modelWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string f = foldOf(text[i]);
    if (!f.empty()) {
      word += f;
      continue;
    }
    // Both neighbours must fold to something: "don't" is the one word DONT, but "a''b" gives A and
    // B.
    bool joins = apostrophe(text[i]) && i > 0 && !foldOf(text[i - 1]).empty() &&
                 i + 1 < text.size() && !foldOf(text[i + 1]).empty();
    if (joins) continue;
    if (!word.empty()) words.push_back(word);
    word.clear();
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool prefixRulesKeep(const std::vector<std::string>& values, const std::string& text) {
  if (text.empty()) return true;
  // Needed for a blank in second place: "A " would otherwise match the value "A B" byte for byte.
  if (text.size() > 1 && (white(text[0]) || white(text[1]))) return false;
  for (const std::string& value : values) {
    std::string upper = value;
    upperAnsiInPlace(upper);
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

bool modelKeeps(const std::vector<std::string>& values, const std::string& text) {
  return prefixRulesKeep(values, text) || wordRuleKeeps(values, text);
}

bool wordRuleKeeps(const std::vector<std::string>& values, const std::string& text) {
  std::vector<std::string> typed = modelWords(text);
  if (typed.empty()) return false;
  std::vector<std::string> words;
  for (const std::string& value : values) {
    // Words of all values are pooled, so two typed words may be met by different columns.
    for (std::string& w : modelWords(value)) words.push_back(std::move(w));
  }
  for (const std::string& t : typed) {
    bool begins = false;
    for (const std::string& w : words) begins = begins || w.starts_with(t);
    if (!begins) return false;
  }
  return true;
}

}  // namespace vek::test
