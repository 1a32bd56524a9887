#include "bench/narrowing.h"

#include <algorithm>

#include "app/main_window.h"
#include "app/text_class.h"
#include "app/text_folding.h"
#include "bench/report.h"
#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "platform/controls.h"
#include "platform/testing.h"
#include "tools/tsv/tsv.h"

namespace vek::bench {

NarrowingList::NarrowingList(Platform& platform, const View& searchProps, const View& dataView,
                             std::string_view filterName, uint16_t filterMask,
                             const TextFolding& folding)
    : windowless_(platform, 0),
      list_(std::make_unique<FilteredList>(
          ListBox(windowless_, 1), searchProps, dataView,
          std::make_unique<WordIndex>(dataView, searchProps, 0, folding))) {
  if (!filterName.empty()) list_->setFilter(filterName, filterMask);
}

namespace {

// Each word typed character by character, then erased character by character.
std::vector<Keystroke> typing(const std::vector<std::string>& words, Charset charset) {
  std::vector<Keystroke> keys;
  for (const std::string& word : words) {
    std::string text;
    for (size_t at = 0; at < word.size();) {
      size_t end = at + 1;
      while (charset == Charset::utf8 && end < word.size() && (uint8_t(word[end]) & 0xC0) == 0x80) {
        ++end;
      }
      text += word.substr(at, end - at);
      keys.push_back({false, word.substr(at, end - at), text, charset});
      at = end;
    }
    while (!text.empty()) {
      size_t last = text.size() - 1;
      while (charset == Charset::utf8 && last > 0 && (uint8_t(text[last]) & 0xC0) == 0x80) --last;
      text.resize(last);
      keys.push_back({true, "", text, charset});
    }
  }
  return keys;
}

const std::vector<std::string>& windows1252Words() {
  static const std::vector<std::string> kWords = [] {
    // Common and rare word starts, a digit start, a word that matches nothing beyond its first
    // letters; texts of several words (common ones among them); accented words and the same
    // without their accents; punctuation inside and before words; single characters that stand
    // for their class.
    const char* const words[] = {"SOFTWARE",
                                 "FOR WINDOWS 95",
                                 "K\xD6LN",
                                 "GAME",
                                 "AND THE",
                                 "EDITOR",
                                 "KOLN",
                                 "E-MAIL",
                                 "SMITH",
                                 "MACHINE DRUM",
                                 "PAINT",
                                 "M\xDCLLER",
                                 "MULLER",
                                 "UTILITY",
                                 "!SHIELD",
                                 "DOS",
                                 "JOS\xC9",
                                 "JOSE",
                                 "BATCH,IMAGES",
                                 "MAC",
                                 "O'BRIEN",
                                 "ZIP",
                                 "DRUM MACHINE",
                                 "(",
                                 "CALC",
                                 "\xC9",
                                 "TEXT EDITOR FOR DOS",
                                 "7",
                                 "3D",
                                 "QUIZ",
                                 "A",
                                 "FONT",
                                 "NET",
                                 "BASIC",
                                 "XYLOPHONIST",
                                 "KEY"};
    return std::vector<std::string>(std::begin(words), std::end(words));
  }();
  return kWords;
}

}  // namespace

const std::vector<Keystroke>& keystrokeScript(Charset charset) {
  static const std::vector<Keystroke> kWindows1252 =
      typing(windows1252Words(), Charset::windows1252);
  static const std::vector<Keystroke> kUtf8 = [] {
    // The same words, and names, places and products of other scripts, some typed in capitals,
    // some without their marks, one character of a name written without spaces.
    std::vector<std::string> words;
    for (const std::string& w : windows1252Words()) words.push_back(windows1252ToUtf8(w));
    for (const char* w : {"МЕЩЕРЯКОВ", "мещ", "李", "王伟", "ΑΘΗΝΑ", "αθήνα", "東京", "ソフト",
                          "כהן", "محمد", "शर्मा", "김", "КАЛЬКУЛЯТОР", "ТЕКСТ РЕДАКТОР"}) {
      words.emplace_back(w);
    }
    return typing(words, Charset::utf8);
  }();
  return charset == Charset::utf8 ? kUtf8 : kWindows1252;
}

void pressKeystroke(Dialog& window, const Keystroke& k) {
  if (k.erase) {
    test::pressKey(window, main_ids::kPrefixBox, test::Key::backspace);
  } else {
    test::typeText(window, main_ids::kPrefixBox, k.key);
  }
  test::processEvents();
}

std::vector<uint32_t> itemsOf(Dialog& window, int id) {
  ListBox list(window, id);
  std::vector<uint32_t> items;
  for (int i = 0; i < list.count(); ++i) items.push_back(list.itemData(i));
  return items;
}

std::string describe(const Keystroke& k) {
  std::string text = "'" + (k.charset == Charset::utf8 ? k.text : windows1252ToUtf8(k.text)) + "'";
  return k.erase ? "backspace to " + text : text;
}

void KeystrokeTimes::add(const Keystroke& k, double ms) {
  samples_.push_back(ms);
  if (ms > slowest_) {
    slowest_ = ms;
    slowestText_ = describe(k);
  }
}

void KeystrokeTimes::report(const std::string& name) const {
  Results& r = Results::instance();
  r.setValue(name + "/medianms", percentile(samples_, 0.5));
  r.setValue(name + "/p95ms", percentile(samples_, 0.95));
  r.setValue(name + "/maxms", percentile(samples_, 1));
  r.setText(name + "/maxtext", slowestText_);
}

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  size_t at = size_t(p * double(samples.size() - 1) + 0.5);
  return samples[std::min(at, samples.size() - 1)];
}

ScanFloor::ScanFloor(const View& searchProps, const View& dataView)
    : rowCount_(size_t(dataView.rowCount())), propCount_(size_t(searchProps.propertyCount())) {
  values_.reserve(rowCount_ * propCount_);
  for (size_t r = 0; r < rowCount_; ++r) {
    for (size_t p = 0; p < propCount_; ++p) {
      values_.push_back(
          ValueRef(dataView[RowIndex(r)], searchProps.propertyAt(int16_t(p))).asString());
    }
  }
}

void ScanFloor::narrow(std::string_view text, std::vector<uint32_t>& rows) {
  rows.clear();
  const TextFolding& folding = windows1252Folding();
  std::vector<std::string> typed = folding.foldedWords(text);
  std::vector<bool> begun(typed.size());
  for (size_t r = 0; r < rowCount_; ++r) {
    bool found = text.empty();
    // The text's words, each the start of a word of some value.
    if (!found && !typed.empty()) {
      std::fill(begun.begin(), begun.end(), false);
      size_t left = typed.size();
      for (size_t p = 0; p < propCount_ && left > 0; ++p) {
        folding.split(values_[r * propCount_ + p], folded_, words_);
        for (const TextFolding::Word& w : words_) {
          std::string_view word(folded_.data() + w.foldedBegin, w.foldedEnd - w.foldedBegin);
          for (size_t t = 0; t < typed.size(); ++t) {
            if (!begun[t] && word.starts_with(typed[t])) {
              begun[t] = true;
              --left;
            }
          }
        }
      }
      found = left == 0;
    }
    // The text at the start of a word that ends at white space.
    for (size_t p = 0; p < propCount_ && !found; ++p) {
      const std::string& value = values_[r * propCount_ + p];
      scratch_.resize(value.size());
      for (size_t i = 0; i < value.size(); ++i) {
        scratch_[i] = char(upperAnsi(uint8_t(value[i])));
      }
      if (text.size() == 1) {
        // A single character stands for its class, as in the list.
        int k = classCode(uint8_t(text[0]));
        for (size_t i = 0; i < scratch_.size() && !found; ++i) {
          bool start = i == 0 || isWhiteSpaceByte(uint8_t(scratch_[i - 1]));
          found = start && k != 0 && classCode(uint8_t(scratch_[i])) == k;
        }
      } else {
        found = containsAtWordStart(scratch_, text);
      }
    }
    if (found) rows.push_back(uint32_t(r));
  }
}

}  // namespace vek::bench
