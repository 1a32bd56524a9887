/*
 * Maps each kind of fault to a fixed name and to a severity, and each severity to the word for it.
 * The three functions keep no state and return views of string literals, which stay valid for the
 * whole run. A kind added to the enumeration needs a case in faultKindName, and one in severityOf
 * unless it is a plain fault.
 */
#include "tools/tsv/fault_kind.h"

namespace vek {

// The names are written out by hand and do not always follow the enumerators: duplicateProduct
// gives "duplicate-id-and-seq". The switch has no default, so a compiler that warns about
// unhandled enumerators can point out a missing name.
std::string_view faultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::unreadableFile:
      return "unreadable-file";
    case FaultKind::noHeader:
      return "no-header";
    case FaultKind::utf16:
      return "utf-16";
    case FaultKind::carriageReturnLines:
      return "carriage-return-line-ends";
    case FaultKind::tooManyRows:
      return "too-many-rows";
    case FaultKind::unknownProperty:
      return "unknown-property";
    case FaultKind::ambiguousProperty:
      return "ambiguous-property";
    case FaultKind::subviewColumn:
      return "subview-column";
    case FaultKind::repeatedColumn:
      return "repeated-column";
    case FaultKind::missingColumn:
      return "missing-column";
    case FaultKind::cellCount:
      return "cell-count";
    case FaultKind::blankLine:
      return "blank-line";
    case FaultKind::invalidUtf8:
      return "invalid-utf-8";
    case FaultKind::outsideCharset:
      return "outside-charset";
    case FaultKind::nonAsciiDigit:
      return "non-ascii-digit";
    case FaultKind::lineEndInCell:
      return "line-end-in-cell";
    case FaultKind::zeroCharacter:
      return "zero-character";
    case FaultKind::controlCharacter:
      return "control-character";
    case FaultKind::spreadsheetQuoting:
      return "spreadsheet-quoting";
    case FaultKind::fitLeavesNoLetter:
      return "fit-leaves-no-letter";
    case FaultKind::fitDropsMost:
      return "fit-drops-most";
    case FaultKind::fitted:
      return "fitted";
    case FaultKind::notAnInteger:
      return "not-an-integer";
    case FaultKind::integerOutOfRange:
      return "integer-out-of-range";
    case FaultKind::notANumber:
      return "not-a-number";
    case FaultKind::notHex:
      return "not-hex";
    case FaultKind::tooLong:
      return "too-long";
    case FaultKind::directoryShape:
      return "directory-shape";
    case FaultKind::duplicateAuthorId:
      return "duplicate-author-id";
    case FaultKind::unknownAuthorId:
      return "unknown-author-id";
    case FaultKind::duplicateProduct:
      return "duplicate-id-and-seq";
    case FaultKind::unknownPlatformBits:
      return "unknown-platform-bits";
    case FaultKind::unopenableAddress:
      return "unopenable-address";
    case FaultKind::relativeUrlWithoutWebsite:
      return "relative-url-without-website";
    case FaultKind::hostLikeUrl:
      return "host-like-url";
    case FaultKind::urlLeavesWebsite:
      return "url-leaves-website";
    case FaultKind::nameOrder:
      return "name-order";
  }
  // Reached for a value without a case above, so that the function still returns a usable name.
  return "unknown";
}

// Lists just the milder kinds. A kind not named here falls to the default and counts as a fault,
// the strictest outcome.
Severity severityOf(FaultKind kind) {
  switch (kind) {
    case FaultKind::spreadsheetQuoting:
    case FaultKind::nameOrder:
      return Severity::warning;
    case FaultKind::fitted:
      return Severity::note;
    default:
      return Severity::fault;
  }
}

// Severity::fault is worded "error", so the output differs from the enumerator's name.
std::string_view severityName(Severity severity) {
  switch (severity) {
    case Severity::fault:
      return "error";
    case Severity::warning:
      return "warning";
    case Severity::note:
      return "note";
  }
  // A value outside the three cases is worded as the gravest one.
  return "error";
}

}  // namespace vek
