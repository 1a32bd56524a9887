// The nearest Windows-1252 form of UTF-8 text, for directories whose sources hold characters the
// datafile cannot: letters lose the marks Windows-1252 lacks (ł to l, ő to ö), typographic
// spaces, dashes and quotes become their plain forms, the digits of other scripts become 0 to 9,
// and whatever has no form is dropped.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

struct FitResult {
  std::string text;               // Windows-1252
  bool changed = false;           // some character was replaced or dropped
  std::vector<char32_t> dropped;  // the characters without a form, in text order
  size_t characters = 0;          // of the UTF-8 text
};

// Converts UTF-8 to Windows-1252 as utf8ToWindows1252 does, replacing each character outside the
// code page by its nearest form there. A combining mark joins the letter before it where the
// code page has the two as one letter (e and U+0301 make é) and is left out otherwise. Throws
// EncodingError for invalid UTF-8 only.
FitResult fitToWindows1252(std::string_view utf8);

// What fitting did to the texts of a run, for its summary line.
class FitTally {
 public:
  void add(const FitResult& result);
  size_t changedTexts() const { return changed_; }
  // "3 cells changed; dropped: U+4E2D "中" (2), U+200D ZERO WIDTH JOINER (1)", the characters
  // in code point order, at most kListed of them and then how many more.
  std::string summary() const;

  static constexpr size_t kListed = 20;

 private:
  size_t changed_ = 0;
  std::map<char32_t, size_t> dropped_;
};

}  // namespace vek
