/*
 * Brings UTF-8 text to NFC and orders it by ICU's root collation. Texts of ASCII bytes alone skip
 * the normalizer, since NFC leaves them unchanged; others are converted to UTF-16 for it.
 * Comparison reads the UTF-8 directly and shares one collator across calls.
 */
#include "tools/tsv/unicode_text.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vek {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// ICU owns the returned instance, so it must not be deleted.
const icu::Normalizer2& nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFC data");
  return *normalizer;
}

}  // namespace

bool isComposed(std::string_view utf8) {
  if (isAscii(utf8)) return true;
  UErrorCode status = U_ZERO_ERROR;
  const bool yes = nfc().isNormalized(
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size()))), status);
  // An ICU failure counts as not composed here, whereas composed() throws when normalizing fails.
  return U_SUCCESS(status) && yes;
}

std::string composed(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
  UErrorCode status = U_ZERO_ERROR;
  if (nfc().isNormalized(text, status) && U_SUCCESS(status)) return std::string(utf8);
  // ICU calls return at once on a status that holds a failure, so one left by the check is cleared
  // first. As an example, e with U+0301 (65 CC 81) becomes U+00E9 (C3 A9).
  status = U_ZERO_ERROR;
  const icu::UnicodeString normal = nfc().normalize(text, status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU cannot compose a text");
  std::string out;
  normal.toUTF8String(out);
  return out;
}

int compareCollated(std::string_view a, std::string_view b) {
  // The tools read on one thread; the collator is made once, at first use.
  static const std::unique_ptr<icu::Collator> collator = [] {
    // A throw in here leaves the static unset, so the next call tries again.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no root collation");
    return c;
  }();
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result =
      collator->compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                            icu::StringPiece(b.data(), int32_t(b.size())), status);
  return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

}  // namespace vek
