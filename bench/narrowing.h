// Keystroke narrowing without a window: a FilteredList on a list box of a dialog that is never
// shown. Every list box call then does nothing, and the list's own item values are the result:
// this is the list's whole work apart from the window's. The keystroke-in-the-window scenario runs
// the same lists in the real window and checks that its list boxes end up holding the same items.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/filtered_list.h"
#include "app/text_folding.h"
#include "engine/core/view.h"
#include "platform/dialog.h"

namespace vek {
class Platform;
}

namespace vek::bench {

class NarrowingList {
 public:
  // filterName names the platform filter's integer property (empty: none), as setFilter sets it.
  NarrowingList(Platform& platform, const View& searchProps, const View& dataView,
                std::string_view filterName = {}, uint16_t filterMask = 0);

  void applyPrefix(std::string_view text) { list_->applyPrefix(text); }
  // The item values, in item order: rows of dataView.
  const std::vector<uint32_t>& items() const { return list_->items(); }
  const FilteredList& list() const { return *list_; }

 private:
  Dialog windowless_;
  std::unique_ptr<FilteredList> list_;
};

// The keystroke script: words typed letter by letter and deleted letter by letter, as the texts
// the prefix box holds after each keystroke (upper case, as the window hands them on). The first
// text follows an empty box; the last one is empty again.
struct Keystroke {
  bool erase;        // backspace, else typing the text's last character
  std::string text;  // the box's text afterwards, upper-cased
};
const std::vector<Keystroke>& keystrokeScript();
// How a report names a keystroke: "'FOR W'", or "backspace to 'FOR '" (in UTF-8).
std::string describe(const Keystroke& k);

// One keystroke of the script in the real window's prefix box, and the events it causes.
void pressKeystroke(Dialog& window, const Keystroke& k);
// The item values of a list box of a window.
std::vector<uint32_t> itemsOf(Dialog& window, int id);
// The value below which the share p (0 to 1) of the samples lie.
double percentile(std::vector<double> samples, double p);

// The times of the keystrokes of the script in the window, over runs of it.
class KeystrokeTimes {
 public:
  void add(const Keystroke& k, double ms);
  // Under name + "/medianms", "/p95ms", "/maxms" (values) and "/maxtext" (the slowest's text).
  void report(const std::string& name) const;

 private:
  std::vector<double> samples_;
  double slowest_ = -1;
  std::string slowestText_;
};

// The floor: every value folded, split and scanned on every keystroke, from plain strings.
class ScanFloor {
 public:
  // One string per row and search property, taken from the view once.
  ScanFloor(const View& searchProps, const View& dataView);
  // The rows that text (upper case) selects by the rules of narrowing, worked out from the
  // values alone; every row for an empty text.
  void narrow(std::string_view text, std::vector<uint32_t>& rows);

 private:
  size_t rowCount_ = 0;
  size_t propCount_ = 0;
  std::vector<std::string> values_;  // row-major
  std::string scratch_;
  std::string folded_;
  std::vector<TextFolding::Word> words_;
};

}  // namespace vek::bench
