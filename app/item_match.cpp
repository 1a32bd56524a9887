#include "app/item_match.h"

#include <algorithm>

#include "app/text_class.h"
#include "engine/core/collation.h"

namespace vek {

namespace {

bool white(char c) {
  return isWhiteSpaceByte(static_cast<uint8_t>(c));
}

// Where the phrase rule finds text in value: at the start of a word that ends at white space, one
// character by its class and a longer text by its bytes upper-cased. Each find is the byte range
// it covers and the end of its word.
struct PhraseFind {
  uint32_t begin;
  uint32_t end;
  uint32_t wordEnd;
};

std::vector<PhraseFind> phraseFinds(std::string_view value, std::string_view text) {
  std::vector<PhraseFind> finds;
  if (text.size() > 1 && (white(text[0]) || white(text[1]))) return finds;
  const int k = classCode(static_cast<uint8_t>(text[0]));
  if (k == 0) return finds;
  const auto n = static_cast<uint32_t>(value.size());
  for (uint32_t i = 0; i < n;) {
    if (white(value[i])) {
      ++i;
      continue;
    }
    const uint32_t start = i;
    while (i < n && !white(value[i])) ++i;
    if (text.size() == 1) {
      if (classCode(static_cast<uint8_t>(value[start])) == k)
        finds.push_back({start, start + 1, i});
      continue;
    }
    if (n - start < text.size()) continue;
    bool same = true;
    for (size_t j = 0; j < text.size() && same; ++j) {
      same = upperAnsi(static_cast<uint8_t>(value[start + j])) == static_cast<uint8_t>(text[j]);
    }
    if (same) finds.push_back({start, start + static_cast<uint32_t>(text.size()), i});
  }
  return finds;
}

// A value split into its folded words.
struct Split {
  Split(const TextFolding& folding, std::string_view value) : value(value) {
    folding.split(value, folded, words);
  }
  std::string_view foldedOf(const TextFolding::Word& w) const {
    return std::string_view(folded).substr(w.foldedBegin, w.foldedEnd - w.foldedBegin);
  }
  // The first word that starts with prefix, as the value writes it; empty for none.
  std::string_view wordStartingWith(std::string_view prefix) const {
    for (const TextFolding::Word& w : words) {
      if (foldedOf(w).starts_with(prefix)) return value.substr(w.begin, w.end - w.begin);
    }
    return {};
  }

  std::string_view value;
  std::string folded;
  std::vector<TextFolding::Word> words;
};

}  // namespace

ItemMatch matchItem(const TextFolding& folding, std::string_view text, std::string_view name,
                    const std::vector<std::string>& others) {
  ItemMatch match;
  if (text.empty()) return match;
  const std::vector<std::string> typed = folding.foldedWords(text);
  // Where the words do not decide alone (one character, a text without a word), the phrase rule
  // shows too.
  const bool byPhrase = text.size() == 1 || typed.empty();

  std::vector<bool> inName(typed.size(), false);
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  const Split nameWords(folding, name);
  for (size_t i = 0; i < typed.size(); ++i) {
    for (const TextFolding::Word& w : nameWords.words) {
      if (!nameWords.foldedOf(w).starts_with(typed[i])) continue;
      const auto length = static_cast<uint32_t>(typed[i].size());
      ranges.emplace_back(w.begin, w.begin + folding.sourceLength(name, w, length));
      inName[i] = true;
    }
  }
  if (byPhrase) {
    for (const PhraseFind& f : phraseFinds(name, text)) ranges.emplace_back(f.begin, f.end);
  }
  std::sort(ranges.begin(), ranges.end());
  for (const auto& r : ranges) {
    if (!match.emphasised.empty() && r.first <= match.emphasised.back().second) {
      match.emphasised.back().second = std::max(match.emphasised.back().second, r.second);
    } else {
      match.emphasised.push_back(r);
    }
  }

  std::vector<std::string_view> hints;
  auto hint = [&hints](std::string_view word) {
    if (!word.empty() && std::find(hints.begin(), hints.end(), word) == hints.end()) {
      hints.push_back(word);
    }
  };
  if (byPhrase) {
    // The first of the other values that matched says how.
    for (size_t v = 0; v < others.size() && match.emphasised.empty() && hints.empty(); ++v) {
      std::string_view value = others[v];
      if (!typed.empty()) hint(Split(folding, value).wordStartingWith(typed[0]));
      if (!hints.empty()) break;
      std::vector<PhraseFind> finds = phraseFinds(value, text);
      if (!finds.empty()) hint(value.substr(finds[0].begin, finds[0].wordEnd - finds[0].begin));
    }
  } else {
    std::vector<Split> splits;
    for (const std::string& v : others) splits.emplace_back(folding, v);
    for (size_t i = 0; i < typed.size(); ++i) {
      if (inName[i]) continue;
      for (const Split& s : splits) {
        std::string_view word = s.wordStartingWith(typed[i]);
        if (word.empty()) continue;
        hint(word);
        break;
      }
    }
  }
  for (std::string_view h : hints) {
    if (!match.hint.empty()) match.hint += ", ";
    match.hint += h;
  }
  return match;
}

}  // namespace vek
