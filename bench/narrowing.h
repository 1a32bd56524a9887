// Keystroke narrowing without a window. FilteredList keeps its items in a list box, which exists
// only inside a dialog's window, so the engine side of its narrowing is reproduced here step for
// step over a vector of item values: the same word-start masks, the same refill and narrowing
// order, and the same exact test (values read through ValueRefs, upper-cased with the platform's
// map, matched at word starts). The keystroke-in-the-window scenario runs the real FilteredList
// and checks that its list boxes end up holding what this one holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/view.h"

namespace vek::bench {

class NarrowingList {
 public:
  // filterName names the platform filter's integer property (empty: none), as SetFilter sets it.
  NarrowingList(const View& searchProps, const View& dataView, std::string filterName = {},
                uint16_t filterMask = 0);

  void Refill();
  void BuildInitials();
  void ApplyPrefix(std::string_view text);

  // The item values, in item order: rows of dataView.
  const std::vector<uint32_t>& items() const { return items_; }

 private:
  bool matches(int16_t row, std::string_view text) const;

  View searchProps_;
  View dataView_;
  std::string prefix_;
  std::vector<uint32_t> firstMask_;
  std::vector<uint32_t> secondMask_;
  std::string filterName_;
  uint16_t filterMask_;
  std::vector<uint32_t> items_;
};

// The keystroke script: words typed letter by letter and deleted letter by letter, as the texts
// the prefix box holds after each keystroke (upper case, as the window hands them on). The first
// text follows an empty box; the last one is empty again.
struct Keystroke {
  bool erase;        // backspace, else typing the text's last character
  std::string text;  // the box's text afterwards, upper-cased
};
const std::vector<Keystroke>& keystrokeScript();

// The search property lists of the two lists, as the main window declares them.
View authorSearchProperties();
View productSearchProperties();

// The floor: every value upper-cased and scanned on every keystroke, from plain strings.
class ScanFloor {
 public:
  // One string per row and search property, taken from the view once.
  ScanFloor(const View& searchProps, const View& dataView);
  // The rows with a word that starts with text (upper case); every row for an empty text. A
  // single character stands for its class (any digit for a digit), as in the list.
  void narrow(std::string_view text, std::vector<uint32_t>& rows);

 private:
  size_t rowCount_ = 0;
  size_t propCount_ = 0;
  std::vector<std::string> values_;  // row-major
  std::string scratch_;
};

}  // namespace vek::bench
