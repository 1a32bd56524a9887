/*
 * Drives keystroke narrowing in three ways from one script: through the engine's list on a dialog,
 * through simulated input in a real window, and through a plain scan of strings. Each script entry
 * holds the box's whole text for callers that narrow directly, and the erase flag for
 * pressKeystroke, which needs the entries played in order from an empty box.
 */
#include "bench/narrowing.h"

#include <algorithm>

#include "app/main_window.h"
#include "app/text_class.h"
#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "platform/controls.h"
#include "platform/testing.h"

namespace vek::bench {

// windowless_ is declared before list_, so the dialog exists when the list box is made on it and
// outlives the list.
NarrowingList::NarrowingList(Platform& platform, const View& searchProps, const View& dataView,
                             std::string_view filterName, uint16_t filterMask)
    : windowless_(platform, 0),
      list_(std::make_unique<FilteredList>(ListBox(windowless_, 1), searchProps, dataView)) {
  if (!filterName.empty()) list_->setFilter(filterName, filterMask);
}

const std::vector<Keystroke>& keystrokeScript() {
  static const std::vector<Keystroke> script = [] {
    // Common and rare word starts, one-letter words, a digit start, an accented word and a word
    // that matches nothing beyond its first letters.
    const char* const words[] = {"SOFTWARE", "WINDOWS", "GAME",  "EDITOR",      "SMITH",
                                 "PAINT",    "UTILITY", "DOS",   "MAC",         "ZIP",
                                 "CALC",     "TEXT",    "3D",    "M\xDCLLER",   "QUIZ",
                                 "FONT",     "NET",     "BASIC", "XYLOPHONIST", "KEY"};
    std::vector<Keystroke> keys;
    // A word of n letters gives 2n keystrokes: DOS yields D, DO, DOS, then DO, D and the empty
    // text, so the next word starts from an empty box.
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
  return script;
}

void pressKeystroke(Dialog& window, const Keystroke& k) {
  if (k.erase) {
    testing::pressKey(window, main_ids::prefixBox, testing::Key::backspace);
  } else {
    // Only the last character is typed, so the box must already hold the text of the keystroke
    // before.
    testing::typeText(window, main_ids::prefixBox, k.text.substr(k.text.size() - 1));
  }
  testing::processEvents();
}

std::vector<uint32_t> itemsOf(Dialog& window, int id) {
  ListBox list(window, id);
  std::vector<uint32_t> items;
  for (int i = 0; i < list.count(); ++i) items.push_back(list.itemData(i));
  return items;
}

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // Rounds to the nearest index: with 10 samples, p = 0.95 gives 8.55 + 0.5, so index 9, the
  // largest.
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
  for (size_t r = 0; r < rowCount_; ++r) {
    // An empty text counts as found at once, which skips the scan of the row's values.
    bool found = text.empty();
    for (size_t p = 0; p < propCount_ && !found; ++p) {
      const std::string& value = values_[r * propCount_ + p];
      scratch_.resize(value.size());
      for (size_t i = 0; i < value.size(); ++i) {
        scratch_[i] = char(upperAnsi(uint8_t(value[i])));
      }
      if (text.size() == 1) {
        // A single character stands for its class, as in the list.
        int k = ClassCode(uint8_t(text[0]));
        for (size_t i = 0; i < scratch_.size() && !found; ++i) {
          bool start = i == 0 || isWhiteSpaceByte(uint8_t(scratch_[i - 1]));
          // Class 0 matches nothing, so a character without a class finds no rows.
          found = start && k != 0 && ClassCode(uint8_t(scratch_[i])) == k;
        }
      } else {
        found = containsAtWordStart(scratch_, text);
      }
    }
    if (found) rows.push_back(uint32_t(r));
  }
}

}  // namespace vek::bench
