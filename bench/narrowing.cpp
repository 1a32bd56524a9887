/*
 * Holds the script, the helpers and the floor that the narrowing benchmarks are built from.
 * NarrowingList hands a text to the real FilteredList, while ScanFloor copies the values out of
 * the view once and then works out the rows from them by plain scanning. Both give row numbers for
 * a whole text, which lets the scenarios compare them after each keystroke. The window helpers
 * depend on the order of the script instead, because a keystroke there only changes the text that
 * the one before it left in the box.
 */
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

// The class declares the dialog before the list, so the dialog exists when the ListBox is made on
// it and is destroyed after the list.
NarrowingList::NarrowingList(Platform& platform, const View& searchProps, const View& dataView,
                             std::string_view filterName, uint16_t filterMask)
    : windowless_(platform, 0),
      list_(std::make_unique<FilteredList>(ListBox(windowless_, 1), searchProps, dataView)) {
  if (!filterName.empty()) list_->setFilter(filterName, filterMask);
}

const std::vector<Keystroke>& keystrokeScript() {
  static const std::vector<Keystroke> kScript = [] {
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
    // A word of n bytes gives 2n keystrokes and leaves the text empty for the next one: MAC gives
    // M, MA, MAC, then MA, M and the empty text. The accented letters are single windows-1252
    // bytes, so pop_back takes off a whole letter.
    std::vector<Keystroke> keys;
    for (const char* word : words) {
      std::string text;
      for (const char* c = word; *c != 0; ++c) {
        text += *c;
        keys.push_back({false, text});
      }
      while (!text.empty()) {
        text.pop_back();
        keys.push_back({true, text});
      }
    }
    return keys;
  }();
  return kScript;
}

void pressKeystroke(Dialog& window, const Keystroke& k) {
  if (k.erase) {
    test::pressKey(window, main_ids::kPrefixBox, test::Key::backspace);
  } else {
    // Types the last character alone, so the box must already hold the text of the keystroke
    // before. The text must not be empty here, or size() - 1 wraps and substr throws.
    test::typeText(window, main_ids::kPrefixBox, k.text.substr(k.text.size() - 1));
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
  std::string text = "'" + windows1252ToUtf8(k.text) + "'";
  return k.erase ? "backspace to " + text : text;
}

void KeystrokeTimes::add(const Keystroke& k, double ms) {
  samples_.push_back(ms);
  // The first of several equal times keeps its text. As slowest_ starts at -1, even a first sample
  // of 0 ms is taken.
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
  // Nearest rank without interpolation: of five samples, 0.5 gives 2.5, cut to index 2, and 0.95
  // gives 4.3, cut to index 4, the largest. Of four samples the median is the upper of the middle
  // two.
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
      // The flags last for one row and span its values, so DRUM may begin a word in one column and
      // MACHINE in another. A typed word counts down left only once, however many words it begins.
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
        // This test upper-cases but does not fold, so accents still count here, unlike in the word
        // test above.
        scratch_[i] = char(upperAnsi(uint8_t(value[i])));
      }
      if (text.size() == 1) {
        // A single character stands for its class, as in the list.
        int k = classCode(uint8_t(text[0]));
        for (size_t i = 0; i < scratch_.size() && !found; ++i) {
          // A position counts as a word start at the front of the value or right after white
          // space; class 0 matches nothing.
          bool start = i == 0 || isWhiteSpaceByte(uint8_t(scratch_[i - 1]));
          found = start && k != 0 && classCode(uint8_t(scratch_[i])) == k;
        }
      } else {
        found = containsAtWordStart(scratch_, text);
      }
    }
    // Rows are visited in order, so the result is ascending and can be compared with another list
    // as a plain vector.
    if (found) rows.push_back(uint32_t(r));
  }
}

}  // namespace vek::bench
